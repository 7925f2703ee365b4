"""The numbers of the living room, in one place (what the game itself
places, it prints: sg/game.py).

Units: the toy car is about 2 long, so one unit is roughly 5 cm of a real
room. y is up, the track runs towards -z, x is sideways. The wall level uses
x > 0; x < 0 stays free for the bowling lane.
"""

# Room (inner faces of the walls)
FLOOR_Y = 0.0
CEILING_Y = 100.0
ROOM_X = 75.0            # side walls at x = -75 and +75; the flight ends at |x| >= 73
ROOM_BACK_Z = -176.0     # behind the bowling half; the flight ends at z <= -172
ROOM_FRONT_Z = 118.0
WALL_T = 4.0             # wall thickness

# The big table and the toy track on it
TABLE_X = (16.0, 57.0)
TABLE_Z = (-32.0, 106.0)
TABLE_TOP_Y = 12.6       # top of the wooden slab
TRACK_TOP_Y = 13.2       # the car rolls on this
TRACK_X = (20.0, 52.0)   # between the rails: room to line the throw up
RAIL_H = 1.2

# Car (its start, the rails' place and the hero's start are the game's: sg/game.py)
CAR_SIZE = (1.2, 0.9, 2.2)     # the body collider; bottom sits on the track

# Slow area: long enough for every car to reach 65 degrees before it leaves
SLOW_Z = (45.0, -19.0)

# The panzer's breaker box reaches the block towers (x 36..38) from anywhere
# on the track; the slow area holds it wherever the car is, since leaving the
# area with either box throws.
BREAKER_W = 2.0 * max(TRACK_X[1] - 34.4, 41.6 - TRACK_X[0])
SLOW_W = (TRACK_X[1] - TRACK_X[0]) + BREAKER_W + 2.0

# Breakables on the track (placed by the round controller at z 70 and 68)
BREAKABLE_Y = 12.0

# Target wall and shelves
CROSS_WALL_Z = -125.0          # front face of the wall across the wall-level half
CROSS_WALL_X = (-4.0, ROOM_X)  # the bowling half stays open to the back wall
SHELF_ORIGIN = (36.0, 40.0, CROSS_WALL_Z)
SHELF_ROWS_Y = [6.0, 20.0, 34.0, 48.0, 62.0]   # basket bottoms (board tops)
BASKET_Z = CROSS_WALL_Z + 3.0  # basket origin: the centre of the crate's bottom

# Hazards and pick-ups
MINE_Y = 73.0
# A coin's trigger, wider than its look (3.4): a hero that flies through the
# row catches the coins it seems to touch, tumbling limbs and all.
COIN_REACH = 6.0

# Physics tuning (see tools/scenegen/README.md)
GRAVITY = -20.0
CAR_MASS = 2.0
CAR_DRAG = 0.6
HERO_DRAG = 0.02
HERO_ANGULAR_DRAG = 0.8
HERO_FRICTION = 0.1
# Body masses of the rag doll, children 0..5 (pelvis, torso, head, arm L, arm R, legs)
HERO_MASSES = [1.5, 2.95, 0.9, 0.65, 0.65, 1.55]

# The bowling half (x < -4). The round controller puts the rails ("Colliders")
# at (-41.5, 4, 78) in this mode, which lays the car's approach out: its top
# at y 1.2, between x -55.5 and -23.5, from z 100 down to z -34.
BOWLING_TRACK_TOP_Y = 1.2
BOWLING_TRACK_X = (-55.5, -23.5)
BOWLING_TRACK_Z = (-34.0, 100.0)
BOWLING_CAR_Z = 91.5
BOWLING_SLOW_Z = (45.0, -19.0)
# The lane the hero rolls down: between the bumpers, to the pin deck and the pit.
BOWLING_LANE_X = (-49.5, -29.5)
BOWLING_LANE_Z = (-34.0, -160.0)
BOWLING_HEAD_PIN_Z = -140.0
BOWLING_PIN_ACROSS = 3.0       # between the pins of a row: close enough for a hit pin to take its neighbours
BOWLING_PIN_ROWS = 2.6         # between rows: an equilateral rack
BOWLING_PIN_HEIGHT = 5.0
BOWLING_PIN_RADIUS = 0.9
BOWLING_PIN_CENTRE = 1.8       # of mass, above the pin's foot: a pin tipped past about 18 degrees falls
BOWLING_PIN_MASS = 0.8
BOWLING_PIN_FRICTION = 0.3
# A knocked pin stops rocking soon and sleeps: pins rolling on in the pit cost most of a game's physics.
BOWLING_PIN_ANGULAR_DRAG = 1.5
BOWLING_LANE_FRICTION = 0.2
