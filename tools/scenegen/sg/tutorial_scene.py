"""assets/scenes/tutorial.json: the guided first run, and its hero prefab.

A short table-top track of its own in a small room: the car starts at the
tutorial's reset point, drives over "tut1" (the first instruction's finish
line), steers to the bobbing arrow over "tut2" (off to the left), and later
creeps through the coloured "tutSlowArea". The table ends a little past the
creep-out line, so a thrown hero flies off its end and comes down on the
floor (below the tutorial's landing height) or hits the target on the wall
across the room.

Top-level order: the stand-in tagged "Man" and "TutorialManager" come before
the car, which switches the first off and whose carTutorial looks up the
second as it is created. The slow area, the target, the arrow and the
cameras of the flight are inactive in the file.
"""
from .core import Obj, comp, part, box_collider, particles, audio, rgb
from . import cars, game as G, heroes, layout as L, room, track, ui
from .ui import image, label, text

# The tutorial's world. A gentler gravity than the game's: the tutorial's
# push is long and soft (2700 per second of the step for 1.7 s on a body of
# 8.2), which lifts the hero at 30 degrees only against less than 6.6.
GRAVITY = -4.5

TRACK_Z = (38.0, 104.0)       # the lane, towards -z; the table ends 2 beyond its ends
TABLE_Z = (36.0, 106.0)
TUT1_Z = 84.0                 # the first finish line, across the lane
TUT2 = (27.0, 66.0)           # the arrow's target, off to the left of the lane's middle
RESET_Z = (58.0, 40.0)        # past the arrow's target: missed it, start again
SLOW_Z = (77.0, 43.0)         # the coloured area; the creep-out line lies inside it
WALL_Z = 30.0                 # front face of the wall across the room, just past the table: a 30-degree throw meets it above the table top
ROOM_X = (-10.0, 82.0)
ROOM_Z = (WALL_Z, 130.0)
CEILING_Y = 70.0
TARGET = (36.0, 14.5)         # centre of the target on the wall (x, y): a throw let go when asked hits it
TARGET_R = 7.0

CLIPS = ["tutorial_en_%02d" % i for i in range(12)]
HERO_PREFAB = "TutorialWerewolf"
HERO_RAISE = 1.25             # the prefab's parts stand this far above its origin: feet on the track


def tutorial_hero(game_fields):
    """The Werewolf body with the tutorial's hit report on its torso, its
    feet at the origin's height, so that a copy made at the car's place
    stands on the track instead of inside it."""
    pf = heroes.ragdoll("Werewolf", game_fields("tutorialManColControl"))
    root = pf["root"]
    root["name"] = HERO_PREFAB
    for ch in root["children"]:
        p = ch.get("position", [0, 0, 0])
        ch["position"] = [p[0], round(p[1] + HERO_RAISE, 4), p[2]]
    return pf


def _manager(g):
    return Obj("TutorialManager", components=[
        g("tutorialManager", txtTutText="/Canvas/pnlTutText/txtTutText", movingArrow="/movingArrow",
          PE_Target="/PE_Target", BlackPanel="/Canvas/BlackPanel", ENG_Sounds=CLIPS, car="/Cars",
          tutSlowArea="/tutSlowArea", tutReset="/tutReset", angleBase="/Canvas/angleBase",
          angleMove="/Canvas/angleMove", txtAngleText="/Canvas/angleBase/txtAngleText",
          throwArrow="/Canvas/throwArrow", wereWolf="prefab:" + HERO_PREFAB, cam3="/cam3", cam4="/cam4",
          tutorialTarget="/tutTarget"),
        audio("", volume=1.0),                # 0: the spoken instructions
        audio("cheer", volume=0.8),           # 1: success
    ])


def _car(g):
    fields = g("carController", gameManager=None, gameManagerBowling=None, cam2="/cam2",
               PE_CarBrokenGlass="/PE_CarBrokenGlass", tutorial=True)
    car = cars.cars(fields)
    car.pos = list(G.tutorial()["carReset"])
    # Free to drive from the start: the tutorial, not a start tap, decides
    # when the car may move.
    for c in car.components:
        if c["type"] == "Rigidbody":
            c["isKinematic"] = False
    car.components.insert(1, g("carTutorial", enabled=False))
    return car


def _cameras():
    return [
        Obj("camIntro", pos=[36, 24, 108], rot=[22, 180, 0],
            components=[comp("VirtualCamera", priority=11, fieldOfView=60, followDamping=0)]),
        # Further back and higher than the game's car camera: the player is
        # to see where the arrow and the coloured area lie ahead.
        Obj("cam2", active=False, pos=[36, 19.6, 103],
            components=[comp("VirtualCamera", priority=20, follow="/Cars", lookAt="/Cars", followOffset=[0, 5, 11],
                             followDamping=0.08, fieldOfView=64, nearClip=0.05)]),
        Obj("cam3", active=False, pos=[36, 20, 70],
            components=[comp("VirtualCamera", priority=30, followOffset=[0, 4, 11], followDamping=0.2,
                             fieldOfView=62)]),
        Obj("cam4", active=False, pos=[36, 20, 20],
            components=[comp("VirtualCamera", priority=30, followOffset=[0, 3, 8.5], fieldOfView=58)]),
    ]


def _room():
    x0, x1 = ROOM_X
    z0, z1 = ROOM_Z
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    w, d = x1 - x0, z1 - z0
    t = L.WALL_T
    out = [room.ground("colFloor", [cx, -2, cz], [w + 2 * t, 4, d + 2 * t],
                       visuals=[part("Boards", "Box", [0, 1.95, 0], [w, 0.1, d], room.WOOD_FLOOR, pattern="WoodGrain",
                                     pattern_colour=room.WOOD_FLOOR_GRAIN, pattern_scale=0.08, shine=0.35)])]
    for name, x in (("WallLeft", x1 + t / 2), ("WallRight", x0 - t / 2)):
        out.append(room.ground(name, [x, CEILING_Y / 2, cz], [t, CEILING_Y, d],
                               visuals=[part("Paper", "Box", [0, 0, 0], [t, CEILING_Y, d], room.WALL,
                                             pattern="Stripes", pattern_colour=room.WALL_STRIPE, pattern_scale=0.1)]))
    out.append(room.ground("WallBack", [cx, CEILING_Y / 2, z1 + t / 2], [w, CEILING_Y, t],
                           visuals=[part("Paper", "Box", [0, 0, 0], [w, CEILING_Y, t], room.WALL)]))
    out.append(room.ground("colCrossWall", [cx, CEILING_Y / 2, z0 - t / 2], [w, CEILING_Y, t],
                           visuals=[part("Paper", "Box", [0, 0, 0], [w, CEILING_Y, t], room.CROSS_WALL,
                                         pattern="Stripes", pattern_colour=room.CROSS_WALL_STRIPE,
                                         pattern_scale=0.1)]))
    out.append(room.ground("colCeeling", [cx, CEILING_Y + t / 2, cz], [w, t, d],
                           visuals=[part("Plaster", "Box", [0, 0, 0], [w, t, d], room.CEILING)]))
    return out


def _table_and_track():
    x0, x1 = L.TABLE_X
    z0, z1 = TABLE_Z
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    w, d = x1 - x0, z1 - z0
    slab_h = 1.2
    top = L.TABLE_TOP_Y
    leg_h = top - slab_h
    legs, solids = [], []
    for sx in (-1, 1):
        for sz in (-1, 1):
            lc = [sx * (w / 2 - 1.5), -slab_h / 2 - leg_h / 2, sz * (d / 2 - 1.5)]
            solids.append((lc, [1.8, leg_h, 1.8]))
            legs.append(part("Leg", "RoundedBox", lc, [1.8, leg_h, 1.8], room.TABLE_WOOD, roundness=0.3))
    table = room.ground("table", [cx, top - slab_h / 2, cz], [w, slab_h, d], margin=0.5, extra_solids=solids,
                        visuals=[part("Top", "RoundedBox", [0, 0, 0], [w, slab_h, d], room.TABLE_WOOD, roundness=0.2,
                                      pattern="WoodGrain", pattern_colour=room.TABLE_GRAIN, pattern_scale=0.12)] + legs)
    tx0, tx1 = L.TRACK_X
    tz0, tz1 = TRACK_Z
    t_th = L.TRACK_TOP_Y - top
    tcx, tcz = (tx0 + tx1) / 2, (tz0 + tz1) / 2
    visuals = [part("Lane", "Box", [0, 0, 0], [tx1 - tx0 + 2, t_th, tz1 - tz0], "#f07a1a", shine=0.6)]
    z = tz1 - 4
    while z > tz0 + 2:
        visuals.append(part("Dash", "Box", [0, t_th / 2 + 0.01, z - tcz], [0.25, 0.02, 2.0], "#fff4d6",
                            shadows=False))
        z -= 5
    lane = room.ground("colFloor", [tcx, top + t_th / 2, tcz], [tx1 - tx0 + 2, t_th, tz1 - tz0], margin=0.4,
                       visuals=visuals, friction=0.0)
    rails = Obj("Rails")
    rail_y = L.TRACK_TOP_Y + L.RAIL_H / 2
    for name, x in (("RailLeft", tx0 - 0.5), ("RailRight", tx1 + 0.5)):
        r = Obj(name, pos=[x, rail_y, tcz], components=[box_collider([1.0, L.RAIL_H, tz1 - tz0], friction=0.0)])
        r.add(part("Kerb", "Box", [0, 0, 0], [1.0, L.RAIL_H, tz1 - tz0], "#ffffff", pattern="Stripes",
                   pattern_colour="#e63946", pattern_scale=0.5, shine=0.6))
        rails.add(r)
    return [table, lane, rails]


def _areas():
    """The trigger areas the car drives into, in the order it meets them."""
    tx0, tx1 = L.TRACK_X
    cx, w = (tx0 + tx1) / 2, tx1 - tx0
    y = L.TRACK_TOP_Y + 2
    paint_y = -2 + 0.02
    tut1 = Obj("tut1", pos=[cx, y, TUT1_Z], components=[box_collider([w, 4, 2], trigger=True)],
               children=[part("Line", "Box", [0, paint_y, 0], [w, 0.02, 1.2], "#ffffff", shadows=False,
                              pattern="Checker", pattern_colour="#222222", pattern_scale=1.5)])
    tut2 = Obj("tut2", pos=[TUT2[0], y, TUT2[1]], components=[box_collider([6, 4, 6], trigger=True)])
    reset = Obj("tutReset", pos=[cx, y, (RESET_Z[0] + RESET_Z[1]) / 2],
                components=[box_collider([w + 2, 4, RESET_Z[0] - RESET_Z[1]], trigger=True)])
    s0, s1 = SLOW_Z
    slow = Obj("tutSlowArea", active=False, pos=[cx, y, (s0 + s1) / 2],
               components=[box_collider([w + 2, 4, s0 - s1], trigger=True)],
               children=[part("Surface", "Box", [0, paint_y, 0], [w, 0.03, s0 - s1], "#2ec4b6", shadows=False,
                              pattern="Stripes", pattern_colour="#8ff0e5", pattern_scale=0.4, emissive="#0b5e57"),
                         part("Gate", "Box", [0, 5, (s0 - s1) / 2], [w + 3, 0.8, 0.8], "#2ec4b6",
                              emissive="#0b5e57")])
    return [tut1, tut2, reset, slow]


def _markers():
    x, z = TUT2
    # low over its target: it bobs 15 up from here, and the car's camera
    # sees only a little above the track far ahead
    arrow = Obj("movingArrow", active=False, pos=[x, L.TRACK_TOP_Y + 1.5, z],
                components=[comp("arrowMoveTutorial")],
                children=[part("Head", "Cone", [0, 0, 0], [2.4, 2.6, 2.4], "#ffd60a", rot=[180, 0, 0],
                               emissive="#7a5d00"),
                          part("Shaft", "Cylinder", [0, 2.4, 0], [0.9, 2.6, 0.9], "#ffd60a", emissive="#7a5d00")])
    target = Obj("PE_Target", active=False, pos=[x, L.TRACK_TOP_Y + 0.05, z],
                 components=[particles("Sparkle", loop=True, play_on_awake=True, rate=30, burst=0, lifetime=0.9,
                                       speed=3, size=0.5, gravity=-2, start="#fff3b0", end=("#ffd60a", 0.0))],
                 children=[part("Ring", "Cylinder", [0, 0, 0], [6, 0.04, 6], "#ffd60a", shadows=False,
                                emissive="#7a5d00")])
    return [arrow, target]


def _wall_target():
    x, y = TARGET
    r = TARGET_R
    rings = [part("Ring%d" % i, "Cylinder", [0, 0, 0.3 + 0.05 * i], [2 * r * f, 0.1, 2 * r * f], c, rot=[90, 0, 0],
                  shadows=False, emissive=e)
             for i, (f, c, e) in enumerate([(1.0, "#e63946", "#4a0d12"), (0.7, "#ffffff", "#333333"),
                                            (0.42, "#e63946", "#4a0d12"), (0.16, "#ffd60a", "#5a4a00")])]
    # The trigger reaches out from the wall, so a hero that flies into the
    # board is inside it before the wall stops him.
    return Obj("tutTarget", active=False, pos=[x, y, WALL_Z],
               components=[box_collider([2 * r, 2 * r, 6], center=[0, 0, 3], trigger=True)], children=rings)


def _canvas():
    c = Obj("Canvas", components=[comp("Canvas", sortingOrder=0), ui.rect((0, 0), (0, 0), anchor_max=(1, 1))])
    box = ui.ui("pnlTutText", anchor=(0.5, 0.9), size=(1000, 220), comps=[image(ui.WOOD_DARK, 0.7, radius=40,
                                                                                 raycast=False)])
    box.add(ui.ui("txtTutText", active=False, size=(940, 200), comps=[text("", 56, ui.CREAM, bold=True)]))
    c.add(box)
    base = ui.ui("angleBase", active=False, anchor=(0.5, 0.7), size=(460, 260))
    for i in range(14):
        a = 65.0 * i / 13
        import math
        xx, yy = 210 * math.cos(math.radians(a)), 210 * math.sin(math.radians(a))
        colour = ui.GREEN if 30 <= a <= 31 + 65.0 / 13 else ui.SKY
        base.add(ui.ui("Tick%d" % i, pos=(xx - 100, yy - 90), size=(40, 12), rot=[0, 0, a],
                       comps=[image(colour, radius=6, raycast=False)]))
    base.add(ui.ui("txtAngleText", pos=(60, -110), size=(360, 90), comps=[text("0.0 °", 60, "#ffffff", bold=True)]))
    c.add(base)
    c.add(ui.ui("angleMove", active=False, anchor=(0.5, 0.7), pos=(-100, -90), pivot=(0, 0.5), size=(200, 18),
                comps=[image(ui.YELLOW, radius=9, raycast=False)]))
    c.add(ui.ui("throwArrow", active=False, anchor=(0.5, 0.36), size=(220, 220),
                comps=[image(ui.YELLOW, picture="arrow_down", raycast=False)]))
    c.add(ui.ui("BlackPanel", active=False, anchor=(0, 0), anchor_max=(1, 1), size=(0, 0),
                comps=[image("#000000", 0.8, raycast=False)]))
    return c


def build(game_fields):
    g = game_fields
    objects = [Obj("PhysicsSettings", components=[comp("PhysicsSettings", gravity=[0, GRAVITY, 0])])]
    objects += room.lighting()
    # The car's set-up hides the object tagged "Man"; here that is a stand-in,
    # not the thrown hero's template.
    objects.append(Obj("HeroSeat", tag="Man"))
    objects.append(_manager(g))
    objects.append(_car(g))
    objects += _cameras()
    objects += _room()
    objects += _table_and_track()
    objects += _areas()
    objects += _markers()
    objects.append(_wall_target())
    objects += track.drive_effects()
    objects.append(_canvas())
    se = g("ScreenEffect", goldSprite="coins", mineSprite="web", jetpackSprite="jetpack", lifeSprite="heart",
           rocketSprite="rocket", basketSprite="basket", breakEffect="break", effectShowTime=1.0)
    objects.append(Obj("EffectsCanvas", components=[comp("Canvas", sortingOrder=2),
                                                    ui.rect((0, 0), (0, 0), anchor_max=(1, 1))],
                       children=[ui.screen_effect(se)]))
    objects.append(ui.joystick_canvas())
    return {"name": "tutorial", "objects": [o.to_json() for o in objects]}


def prefabs(game_fields):
    return {HERO_PREFAB: tutorial_hero(game_fields)}
