"""The bowling half of the room (x < -4): the car's approach with its slow
area, a toy lane with bumpers, ten pins on the deck, the pit, the toy train
whose wagons the hero smashes, and the points the bowling controller looks up.

The lane is a kids' lane: light maple with the aiming arrows, padded bumpers
instead of gutters, white pins with red necks standing in a triangle, and a
striped masking board above the pit.
"""
from .core import Obj, comp, part, box_collider, capsule_collider, audio
from . import layout as L
from .room import ground

MAPLE = "#e9c58f"
MAPLE_GRAIN = "#c99a5b"
DECK = "#f2d6a8"
BUMPER = "#e63946"
BUMPER_STRIPE = "#ffffff"
GUTTER = "#5c677d"
PIN_WHITE = "#fbfbf8"
PIN_RED = "#d62828"

CX = (L.BOWLING_LANE_X[0] + L.BOWLING_LANE_X[1]) / 2
TOP = L.BOWLING_TRACK_TOP_Y


def track_centre_x():
    return (L.BOWLING_TRACK_X[0] + L.BOWLING_TRACK_X[1]) / 2


def start_point():
    """The car's start: on the approach, as high above it as the wall car above its track."""
    return [track_centre_x(), TOP + 0.47, L.BOWLING_CAR_Z]


def approach():
    """The car's track in this mode; floor-like, as the wall's: a hero that
    drops on it has landed."""
    x0, x1 = L.BOWLING_TRACK_X
    z0, z1 = L.BOWLING_TRACK_Z
    w, d = x1 - x0 + 2.0, z1 - z0
    cz = (z0 + z1) / 2
    visuals = [part("Lane", "Box", [0, 0, 0], [w, TOP, d], "#f07a1a", shine=0.6),
               part("StartLine", "Box", [0, TOP / 2 + 0.01, L.BOWLING_CAR_Z - cz - 2.0], [x1 - x0, 0.02, 1.2],
                    "#ffffff", shadows=False, pattern="Checker", pattern_colour="#222222", pattern_scale=1.5)]
    z = z1 - 4
    while z > z0 + 2:
        visuals.append(part("Dash", "Box", [0, TOP / 2 + 0.01, z - cz], [0.25, 0.02, 2.0], "#fff4d6", shadows=False))
        z -= 5
    s0, s1 = L.BOWLING_SLOW_Z
    visuals.append(part("SlowPaint", "Box", [0, TOP / 2 + 0.015, (s0 + s1) / 2 - cz], [x1 - x0, 0.02, s0 - s1],
                        "#2b7fc4", shadows=False, shine=0.2))
    t = ground("colFloor", [track_centre_x(), TOP / 2, cz], [w, TOP, d], margin=0.4, visuals=visuals, friction=0.0)
    t.name = "colFloor"
    return t


def slow_area():
    s0, s1 = L.BOWLING_SLOW_Z
    cx = track_centre_x()
    post = (L.BOWLING_TRACK_X[1] - L.BOWLING_TRACK_X[0]) / 2 + 1.5
    rel = s0 - (s0 + s1) / 2
    return Obj("SlowAreaBowling", tag="SlowArea", pos=[cx, TOP + 3, (s0 + s1) / 2],
               components=[box_collider([L.SLOW_W, 8, s0 - s1], trigger=True)],
               children=[part("Arch", "Box", [0, 6, rel], [2 * post + 0.5, 0.8, 0.8], "#3fa9f5", emissive="#1d5d8f"),
                         part("PostL", "Cylinder", [-post, 1.5, rel], [0.5, 4.5, 0.5], "#ffffff"),
                         part("PostR", "Cylinder", [post, 1.5, rel], [0.5, 4.5, 0.5], "#ffffff"),
                         part("Flag", "Box", [0, 6, rel], [6, 2.0, 0.2], "#8fd3ff", pattern="Checker",
                              pattern_colour="#ffffff", pattern_scale=1.0)])


def lane():
    """The hero rolls on it (tag "BowlingFloor": the rolling sound and the
    camera's bump); the bumpers keep a crooked roll on the boards."""
    x0, x1 = L.BOWLING_LANE_X
    z0, z1 = L.BOWLING_LANE_Z
    gutter = 3.0
    w = x1 - x0 + 2 * gutter
    d = z0 - z1
    cz = (z0 + z1) / 2
    half = TOP / 2
    visuals = [part("Boards", "Box", [0, 0, 0], [x1 - x0, TOP, d], MAPLE, pattern="WoodGrain",
                    pattern_colour=MAPLE_GRAIN, pattern_scale=0.25, shine=0.9),
               part("Deck", "Box", [0, half + 0.01, L.BOWLING_HEAD_PIN_Z - 7 - cz], [x1 - x0, 0.02, 22], DECK,
                    shadows=False, shine=0.9),
               part("FoulLine", "Box", [0, half + 0.015, z0 - 2 - cz], [x1 - x0, 0.02, 0.4], "#222222",
                    shadows=False)]
    for sx in (-1, 1):
        visuals.append(part("Gutter", "Box", [sx * ((x1 - x0) / 2 + gutter / 2), -0.3, 0], [gutter, TOP - 0.6, d],
                            GUTTER, shine=0.7))
    # the aiming arrows and dots, as on a real lane
    for k in range(-3, 4):
        zz = z0 - 24 - abs(k) * 2.2 - cz
        visuals.append(part("Arrow", "Cone", [k * 2.5, half + 0.02, zz], [0.8, 0.02, 1.6], "#7f4f24",
                            rot=[-90, 0, 0], shadows=False))
        visuals.append(part("Dot", "Cylinder", [k * 2.5, half + 0.02, z0 - 10 - cz], [0.4, 0.01, 0.4], "#7f4f24",
                            shadows=False))
    floor = Obj("BowlingLane", tag="BowlingFloor", pos=[CX, half, cz],
                components=[box_collider([w, TOP, d], friction=L.BOWLING_LANE_FRICTION)], children=visuals)
    bumpers = []
    for sx, name in ((-1, "BumperLeft"), (1, "BumperRight")):
        bx = CX + sx * ((x1 - x0) / 2 + 0.5)
        b = Obj(name, pos=[bx, TOP + 1.0, cz], components=[box_collider([1.0, 2.0, d], friction=0.0)])
        b.add(part("Pad", "RoundedBox", [0, 0, 0], [1.0, 2.0, d], BUMPER, roundness=0.5, pattern="Stripes",
                   pattern_colour=BUMPER_STRIPE, pattern_scale=0.3, shine=0.5))
        bumpers.append(b)
    return [floor] + bumpers


def pit():
    """Behind the deck: a dark pit down to the floor and the masking board above."""
    z1 = L.BOWLING_LANE_Z[1]
    g = Obj("BowlingPit", pos=[CX, 0, z1 - 6])
    g.add(part("PitFloor", "Box", [0, 0.05, 0], [28, 0.1, 12], "#1b1b1e", shadows=False))
    for sx in (-1, 1):
        g.add(part("Kickback", "Box", [sx * 14.5, 7, 2], [1.0, 14, 16], "#3d405b"))
    mask = Obj("Masking", pos=[0, 16, -2])
    mask.add(part("Board", "Box", [0, 0, 0], [30, 8, 0.6], "#3a86ff", pattern="Stripes", pattern_colour="#ffbe0b",
                  pattern_scale=0.2, emissive="#0f2a5c"))
    for i, c in enumerate(("#ff006e", "#ffbe0b", "#8338ec", "#06d6a0", "#ff006e")):
        mask.add(part("Star%d" % i, "Sphere", [-10 + 5 * i, 0, 0.5], [2.2, 2.2, 0.4], c, shadows=False,
                      emissive="#222222"))
    g.add(mask)
    return g


def pin(i, x, z):
    """A toy pin: a white body, a slim red-striped neck and a round head. The
    capsule is the pin for the others (the clatter); the flat foot lets it
    stand, as a round-bottomed capsule never would."""
    h, r, c = L.BOWLING_PIN_HEIGHT, L.BOWLING_PIN_RADIUS, L.BOWLING_PIN_CENTRE
    up = h / 2 - c   # from the centre of mass to the pin's middle
    look = [part("Body", "Capsule", [0, up - 0.9, 0], [2 * r, 1.6, 2 * r], PIN_WHITE, shine=0.9),
            part("Neck", "Cylinder", [0, up + 1.0, 0], [0.8, 0.7, 0.8], PIN_WHITE, shine=0.9),
            part("Head", "Sphere", [0, up + 1.9, 0], [1.2, 1.2, 1.2], PIN_WHITE, shine=0.9),
            part("StripeTop", "Cylinder", [0, up + 1.25, 0], [0.86, 0.09, 0.86], PIN_RED, shine=0.8),
            part("StripeLow", "Cylinder", [0, up + 0.8, 0], [0.9, 0.09, 0.9], PIN_RED, shine=0.8)]
    return Obj("Pin%d" % (i + 1), tag="Pin", pos=[x, TOP + c, z], rot=[0, 180, 0], components=[
        capsule_collider(r, h - 0.1, center=[0, up + 0.05, 0], friction=L.BOWLING_PIN_FRICTION),
        box_collider([1.2, 0.1, 1.2], center=[0, -c + 0.05, 0], friction=L.BOWLING_PIN_FRICTION),
        comp("Rigidbody", mass=L.BOWLING_PIN_MASS, drag=0.05, angularDrag=L.BOWLING_PIN_ANGULAR_DRAG),
        audio("pin", volume=0.9),
        comp("BowlingPinCollisions"),
    ], children=look)


def pin_places():
    """Head pin first, then row by row to the back, left to right."""
    out = []
    for row in range(4):
        z = L.BOWLING_HEAD_PIN_Z - row * L.BOWLING_PIN_ROWS
        for k in range(row + 1):
            out.append((CX + (k - row / 2) * L.BOWLING_PIN_ACROSS, z))
    return out


def pins():
    """Inactive in the file: the bowling controller sets them up, and in the
    wall mode they cost no physics."""
    g = Obj("BowlingPins", active=False)
    for i, (x, z) in enumerate(pin_places()):
        g.add(pin(i, x, z))
    assert len(g.children) == 10
    return g


def look_points():
    rack_mid = L.BOWLING_HEAD_PIN_Z - 1.5 * L.BOWLING_PIN_ROWS
    return [Obj("BowlingStartPoint", pos=start_point()),
            Obj("BowlingLookPoint1", pos=[CX, TOP + 3, rack_mid]),
            Obj("BowlingLookPoint2", pos=[CX, TOP + 3, L.BOWLING_HEAD_PIN_Z])]


WAGON_COLOURS = ["#ffbe0b", "#3a86ff", "#06d6a0", "#ff006e"]


def wagon(i, x):
    """One of the four breakables: its own mesh and box, no children, so
    switching the two off is the whole of breaking it."""
    return Obj("Wagon%d" % (i + 1), tag="BreakableMan", pos=[x, 9.0, 0], scale=[4.6, 3.0, 3.2], components=[
        comp("MeshRenderer", mesh="RoundedBox", roundness=0.25,
             material={"color": _rgb(WAGON_COLOURS[i]), "shininess": 0.7}),
        box_collider([1.2, 1.4, 1.3], center=[0, 0.1, 0], trigger=True),
        audio("break", volume=0.9), audio("glass", volume=0.8, pitch=1.15)])


def _rgb(c):
    from .core import rgb
    return rgb(c)


def train():
    """A toy train on a bridge across the lane, halfway to the pins; children
    0 to 3 are the wagons the hero smashes, inactive in the file (the wall
    mode must not collect them with its balloons)."""
    z = -92.0
    t = Obj("train", active=False, pos=[0, 0, z])
    x0 = CX - 7.5
    for i in range(4):
        t.add(wagon(i, x0 + i * 5.0))
    loco = Obj("Locomotive", pos=[CX - 13.5, 9.2, 0])
    loco.add(part("Boiler", "Cylinder", [0.6, 0.3, 0], [2.6, 1.9, 2.6], "#d62828", rot=[0, 0, 90], shine=0.8))
    loco.add(part("Cab", "RoundedBox", [-1.6, 0.6, 0], [2.2, 3.4, 3.0], "#1d3557", roundness=0.2))
    loco.add(part("Chimney", "Cylinder", [1.8, 2.0, 0], [0.8, 0.8, 0.8], "#222222"))
    for k, wx in enumerate((-1.6, 0.2, 1.8)):
        for sz in (-1, 1):
            loco.add(part("Wheel%d" % k, "Cylinder", [wx, -1.3, sz * 1.4], [1.2, 0.15, 1.2], "#222222",
                          rot=[90, 0, 0]))
    t.add(loco)
    bridge = Obj("Bridge", pos=[CX, 0, 0])
    bridge.add(part("Beam", "Box", [0, 7.2, 0], [34, 0.6, 3.4], "#8d99ae", pattern="Stripes",
                    pattern_colour="#6c757d", pattern_scale=0.5))
    for sx in (-1, 1):
        bridge.add(part("Pillar", "RoundedBox", [sx * 16, 3.6, 0], [2, 7.2, 3], "#8d99ae", roundness=0.2))
    t.add(bridge)
    return t


def lane_set():
    """The approach, the slow area, the lane and the pit: children of the
    bowling controller's object, so they are in the world only when that mode
    is on. Present in the wall mode, even far from any flight, they changed
    the order in which the physics world meets its bodies, and with it the
    wall's flights."""
    return [approach(), slow_area()] + lane() + [pit()]


def content():
    """Top-level objects of the bowling half, in scene order: the rack and
    the train wait inactive, the points the controller looks up have no
    body and no look."""
    return [pins()] + look_points() + [train()]
