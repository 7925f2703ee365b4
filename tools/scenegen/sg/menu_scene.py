"""assets/scenes/main_menu.json: the main menu in the toy room.

The room is the game's living room (sg/room.py). Its bowling half holds the
menu's three showcases, each framed by one camera per item:

- two dioramas on a low toy table near the middle of the room (z 14): the
  wall level in miniature (table, orange track, a bookcase of crates with the
  shelf's own figures) and the bowling lane with its ten pins;
- the eight cars (the game's own models, sg/cars.py) on turntables in front of
  a pegboard garage wall (z 34..40), in carousel order along +x;
- the twelve heroes (the game's own figures, sg/heroes.py, without the rag
  doll's bodies) on pedestals at the front of the room (z 70), in carousel
  order along +x, at 0.85 of their size until accepted (the menu grows the
  accepted one to 1).

The item cameras are tagged "MainCamera" and inactive: the menu shows one at
a time. "firstCam" is the main screen's camera (never tagged, so it stays
when the menu hides the others): from the front of the room it looks over the
heroes and the cars; it also carries the intro's video player.

Top-level order: "MainMenuManager" comes after everything it looks up by
name or path ("Cars", "NewCharacters", "firstCam", "Music" and the canvas
are all active in the file).
"""
import math

from .core import Obj, comp, part, audio
from . import cars as C, heroes as H, room, shelves
from .ui import bind
from . import menu_ui

MM = "/MainMenuManager"

# Showcase places (room units: the car is 2.2 long)
CAR_Z = 40.0
CAR_X0, CAR_DX = -46.0, 12.0
CAR_DECK_Y = 3.0                 # top of the garage's deck
HERO_Z = 70.0
HERO_X0, HERO_DX = -55.0, 10.0
HERO_DECK_Y = 2.0                # top of a pedestal
HERO_SCALE = 0.85                # grown to 1 when accepted
LEVEL_Z = 14.0
LEVEL_X = (-30.0, -12.0)         # level 0 (bowling), level 1 (wall)
LEVEL_TABLE_Y = 6.0

# The showcase order of the eight cars' rev (engine_hum at each car's pitch)
# and each hero's own sound and animation.
CAR_PITCH = [1.0, 0.8, 1.15, 0.6, 1.3, 1.5, 0.9, 0.95]
HERO_SHOW = [  # (animation, amount, speed, clip, pitch)
    ("wobble", 1.6, 1.0, "cheer", 0.8),    # Werewolf
    ("spin", 1.0, 1.0, "whoosh", 1.2),     # Medusa
    ("bob", 2.5, 1.4, "thud", 0.7),        # Minotaur
    ("spin", 2.0, 1.0, "click", 1.4),      # Asimo
    ("bob", 3.0, 1.6, "pop", 1.0),         # Legoman
    ("wobble", 1.0, 0.8, "break", 1.2),    # Knight
    ("wobble", 2.0, 1.2, "cheer", 1.1),    # Pirate
    ("spin", 1.5, 0.8, "web", 0.8),        # Voodoo
    ("bob", 2.0, 1.0, "life", 1.0),        # Ra
    ("wobble", 2.5, 1.5, "whoosh", 0.8),   # Scarecrow
    ("bob", 2.5, 1.2, "cheer", 1.25),      # Janissary
    ("spin", 1.0, 0.7, "jetpack", 1.0),    # Oilwrestler
]


def look_rot(pos, target):
    """Euler degrees (z, x, y order) that turn a camera's +z from pos to target."""
    dx, dy, dz = (t - p for t, p in zip(target, pos))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 3), round(yaw % 360, 3), 0.0]


def camera(name, pos, target, fov=50, priority=10, tag="MainCamera", active=False, extra=()):
    return Obj(name, tag=tag, active=active, pos=list(pos), rot=look_rot(pos, target),
               components=[comp("VirtualCamera", priority=priority, fieldOfView=fov, followDamping=0)] + list(extra))


# --------------------------------------------------------------------------
# Cars


def car_x(i):
    return CAR_X0 + CAR_DX * i


def cars():
    """"Cars": the eight models in carousel order, each turned three quarters
    to its camera, its body (child 0) animated for the showcase and its own
    engine sound on the model."""
    root = Obj("Cars", pos=[0, 0, 0])
    for i, build in enumerate(C.BUILDERS):
        m = build()
        m.pos = [car_x(i), CAR_DECK_Y + 0.12 - C.ground(), CAR_Z]   # on its turntable
        m.rot = [0, 215, 0]
        m.children[0].components.append(comp("Animator", enabled=False, animation="wobble", amount=0.7, speed=1.6))
        m.components.append(audio("engine_hum", volume=0.9, pitch=CAR_PITCH[i]))
        quiet_exhaust(m)
        root.add(m)
    assert [c.name for c in root.children] == C.CAR_ORDER
    return root


def quiet_exhaust(model):
    # the exhaust smokes only while the car drives in the game
    ex = model.children[5]
    ex.components = [{k: v for k, v in c.items() if k not in ("playOnAwake", "loop")}
                     if c["type"] == "ParticleSystem" else c for c in ex.components]


def car_cams():
    g = Obj("CarCams")
    for i in range(8):
        x = car_x(i)
        g.add(camera("cam_car%d" % i, (x + 1.6, CAR_DECK_Y + 3.2, CAR_Z + 7.6), (x, CAR_DECK_Y - 0.2, CAR_Z), fov=46))
    return g


def garage():
    """The cars' deck and the pegboard wall behind it, with a turntable per car."""
    g = Obj("Garage")
    x0, x1 = car_x(0) - 6, car_x(7) + 6
    cx, w = (x0 + x1) / 2, x1 - x0
    g.add(part("Deck", "RoundedBox", [cx, CAR_DECK_Y / 2, CAR_Z], [w, CAR_DECK_Y, 12], "#3d5a80", roundness=0.05,
               pattern="Stripes", pattern_colour="#35506f", pattern_scale=0.25))
    g.add(part("DeckEdge", "Box", [cx, CAR_DECK_Y - 0.05, CAR_Z + 6.05], [w, 0.3, 0.3], "#ffd166", shadows=False))
    g.add(part("Pegboard", "Box", [cx, CAR_DECK_Y + 8, CAR_Z - 6.5], [w, 16, 0.6], "#e9c46a", pattern="Dots",
               pattern_colour="#b08a3c", pattern_scale=3, shadows=False))
    g.add(part("Sign", "RoundedBox", [cx, CAR_DECK_Y + 14, CAR_Z - 6.0], [26, 3.4, 0.4], "#e63946", roundness=0.3,
               shadows=False))
    for i in range(8):
        x = car_x(i)
        g.add(part("Turntable%d" % i, "Cylinder", [x, CAR_DECK_Y + 0.06, CAR_Z], [4.2, 0.06, 4.2],
                   "#f1faee" if i % 2 == 0 else "#a8dadc", pattern="Stripes", pattern_colour="#d0d7de",
                   pattern_scale=3, shadows=False))
        # a tool on the pegboard between two cars
        if i < 7:
            g.add(part("Tool%d" % i, "RoundedBox", [x + CAR_DX / 2, CAR_DECK_Y + 6 + (i % 3), CAR_Z - 6.1],
                       [0.6, 3.2, 0.3], ["#457b9d", "#e76f51", "#2a9d8f"][i % 3], roundness=0.4, shadows=False))
    return g


# --------------------------------------------------------------------------
# Heroes


def hero_x(j):
    return HERO_X0 + HERO_DX * j


def figure(name):
    """A hero as the game draws it (the rag doll's six parts and their
    looks), standing, with no bodies or joints: a showcase model."""
    look, vis = H.STYLES[name]()
    places = [("Pelvis", H.PELVIS, None), ("Torso", H.TORSO, None), ("Head", H.HEAD, None),
              ("ArmL", H.ARM_L, [0, 0, -12]), ("ArmR", H.ARM_R, [0, 0, 12]), ("Legs", H.LEGS, None)]
    return [Obj(p, pos=list(at), rot=rot, children=vis[p]) for p, at, rot in places]


def heroes():
    """"NewCharacters": the twelve heroes in carousel order, each with its
    animation (off until the showcase) and its own sound."""
    root = Obj("NewCharacters")
    for j, name in enumerate(H.HERO_ORDER):
        anim, amount, speed, clip, pitch = HERO_SHOW[j]
        h = Obj(name, pos=[hero_x(j), HERO_DECK_Y + 1.07 * HERO_SCALE, HERO_Z], rot=[0, 340, 0],
                scale=HERO_SCALE, children=figure(name),
                components=[comp("Animator", enabled=False, animation=anim, amount=amount, speed=speed),
                            audio(clip, volume=0.9, pitch=pitch)])
        root.add(h)
    return root


def hero_cams():
    g = Obj("CharCams")
    for j in range(12):
        x = hero_x(j)
        g.add(camera("cam_char%d" % j, (x - 0.9, HERO_DECK_Y + 2.3, HERO_Z + 6.4), (x, HERO_DECK_Y + 0.45, HERO_Z),
                     fov=46))
    return g


def pedestals():
    g = Obj("Pedestals")
    colours = ["#ef476f", "#ffd166", "#06d6a0", "#118ab2"]
    x0, x1 = hero_x(0) - 5, hero_x(11) + 5
    g.add(part("Backdrop", "RoundedBox", [(x0 + x1) / 2, 5, HERO_Z - 4.5], [x1 - x0, 10, 0.8], "#8ecae6",
               roundness=0.05, pattern="Stripes", pattern_colour="#7ab8d6", pattern_scale=0.3, shadows=False))
    for j in range(12):
        x = hero_x(j)
        g.add(part("Pedestal%d" % j, "Cylinder", [x, HERO_DECK_Y / 2, HERO_Z], [3.0, HERO_DECK_Y / 2, 3.0],
                   colours[j % 4], shine=0.5))
        g.add(part("Star%d" % j, "Cylinder", [x, HERO_DECK_Y + 0.02, HERO_Z], [2.2, 0.02, 2.2], "#fff4dc",
                   shadows=False))
    return g


# --------------------------------------------------------------------------
# Levels in miniature


def bowling_diorama():
    d = Obj("MiniBowling", pos=[LEVEL_X[0], LEVEL_TABLE_Y, LEVEL_Z])
    d.add(part("Lane", "Box", [0, 0.1, -1.5], [2.4, 0.2, 9], "#deb887", pattern="WoodGrain",
               pattern_colour="#c19a6b", pattern_scale=2, shine=0.6))
    for sx in (-1, 1):
        d.add(part("Gutter", "Box", [sx * 1.45, 0.06, -1.5], [0.5, 0.12, 9], "#6c757d", shadows=False))
        d.add(part("Arrow", "Cone", [sx * 0.5, 0.21, 1.2], [0.22, 0.01, 0.4], "#8b5a2b", rot=[90, 0, 0],
                   shadows=False))
    d.add(part("Pit", "Box", [0, 0.5, -6.3], [3.4, 1.0, 0.6], "#212529"))
    n = 0
    for row in range(4):
        for k in range(row + 1):
            x = (k - row / 2) * 0.42
            z = -4.2 - row * 0.38
            pin = Obj("Pin%d" % n, pos=[x, 0.2, z])
            pin.add(part("Body", "Capsule", [0, 0.32, 0], [0.2, 0.3, 0.2], "#ffffff", shine=0.8))
            pin.add(part("Neck", "Cylinder", [0, 0.42, 0], [0.21, 0.03, 0.21], "#e63946", shadows=False))
            d.add(pin)
            n += 1
    d.add(part("Ball", "Sphere", [0.3, 0.5, 1.6], [0.6, 0.6, 0.6], "#3a86ff", shine=0.9))
    # the hero, rolled into a ball, on its way
    d.add(part("Hero", "Sphere", [-0.2, 0.45, -1.0], [0.5, 0.5, 0.5], "#6d5a4b", pattern="Noise",
               pattern_colour="#4a3b30", pattern_scale=6))
    return d


def wall_diorama():
    d = Obj("MiniWall", pos=[LEVEL_X[1], LEVEL_TABLE_Y, LEVEL_Z])
    # the table and its track
    d.add(part("TableTop", "RoundedBox", [0, 0.5, 1.2], [2.6, 0.2, 5], "#8b5a2b", roundness=0.2,
               pattern="WoodGrain", pattern_colour="#6e4420", pattern_scale=2))
    for sx in (-1, 1):
        for sz in (-1, 1):
            d.add(part("Leg", "Box", [sx * 1.1, 0.2, 1.2 + sz * 2.2], [0.2, 0.4, 0.2], "#6e4420"))
    d.add(part("Track", "Box", [0, 0.64, 1.2], [1.6, 0.08, 4.8], "#f07a1a", shine=0.6))
    d.add(part("SlowZone", "Box", [0, 0.69, 0.2], [1.6, 0.02, 1.6], "#2b7fc4", shadows=False))
    car = C.mustang()
    car.pos, car.scale = [0, 0.68 - 0.35 * C.ground(), 2.7], 0.35
    quiet_exhaust(car)
    d.add(car)
    # the bookcase with its crates and the shelf's own figures
    case = Obj("Bookcase", pos=[0, 0, -3.2])
    case.add(part("Back", "Box", [0, 2.2, -0.35], [4.4, 4.4, 0.1], shelves.WOOD_GRAIN))
    for r in range(4):
        case.add(part("Board%d" % r, "Box", [0, 0.05 + r * 1.1, 0], [4.4, 0.1, 0.7], shelves.WOOD,
                      pattern="WoodGrain", pattern_colour=shelves.WOOD_GRAIN, pattern_scale=2))
    for sx in (-1, 1):
        case.add(part("Side", "Box", [sx * 2.2, 2.2, 0], [0.12, 4.4, 0.7], shelves.WOOD))
    names = list(shelves.FIGURES)
    k = 0
    for r in range(3):
        for c in range(3 if r < 2 else 2):
            x = (c - (1 if r < 2 else 0.5)) * 1.3
            crate = Obj("Crate%d" % k, pos=[x, 0.1 + r * 1.1, 0.05])
            crate.add(part("Box", "Box", [0, 0.18, 0], [0.9, 0.36, 0.55], list(shelves.TIER.values())[k % 8]))
            fig = Obj(names[k % len(names)], pos=[0, 0.3, 0], scale=0.11, children=shelves.FIGURES[names[k % len(names)]]())
            crate.add(fig)
            case.add(crate)
            k += 1
    d.add(case)
    # coins over the flight
    for i in range(5):
        d.add(part("Coin%d" % i, "Cylinder", [-0.6 + i * 0.3, 2.2 + 0.25 * math.sin(i), -0.6 - i * 0.25],
                   [0.22, 0.03, 0.22], "#ffd60a", rot=[90, 0, 0], emissive="#6b5200", shine=1, shadows=False))
    return d


def level_table():
    x0, x1 = LEVEL_X[0] - 4.5, LEVEL_X[1] + 4.5
    cx, w = (x0 + x1) / 2, x1 - x0
    t = Obj("LevelTable")
    t.add(part("Top", "RoundedBox", [cx, LEVEL_TABLE_Y - 0.3, LEVEL_Z - 1], [w, 0.6, 14], "#6a994e", roundness=0.1,
               pattern="Checker", pattern_colour="#5b8a40", pattern_scale=0.5))
    for sx in (-1, 1):
        for sz in (-1, 1):
            t.add(part("Leg", "RoundedBox", [cx + sx * (w / 2 - 1), (LEVEL_TABLE_Y - 0.6) / 2, LEVEL_Z - 1 + sz * 6],
                       [1, LEVEL_TABLE_Y - 0.6, 1], "#386641", roundness=0.3))
    return t


def level_cams():
    g = Obj("LevelCams")
    g.add(camera("cam_level0", (LEVEL_X[0] + 1.6, LEVEL_TABLE_Y + 6.5, LEVEL_Z + 8.5),
                 (LEVEL_X[0], LEVEL_TABLE_Y - 0.4, LEVEL_Z - 2.6), fov=50))
    g.add(camera("cam_level1", (LEVEL_X[1] + 2.0, LEVEL_TABLE_Y + 7.0, LEVEL_Z + 11.0),
                 (LEVEL_X[1], LEVEL_TABLE_Y + 0.6, LEVEL_Z - 0.6), fov=50))
    return g


# --------------------------------------------------------------------------


STAGE = (44.0, 0.0, 2.0)


def stage():
    """The main screen's picture: the first car and the first hero on a
    podium in the open half of the room (copies for the look: the carousels'
    own models are "Cars" and "NewCharacters")."""
    x, y, z = STAGE
    s = Obj("MenuStage", pos=[x, y, z])
    s.add(part("Podium", "Cylinder", [0, 0.6, 0], [7, 0.6, 7], "#e63946", shine=0.5))
    s.add(part("PodiumTop", "Cylinder", [0, 1.22, 0], [6.2, 0.02, 6.2], "#fff4dc", shadows=False))
    s.add(part("PodiumRim", "Torus", [0, 1.2, 0], [7.0, 0.6, 7.0], "#ffd166", shine=0.8))
    car = C.mustang()
    car.name = "StageCar"
    car.pos, car.rot = [1.2, 1.24 - C.ground(), 0.3], [0, 205, 0]
    quiet_exhaust(car)
    s.add(car)
    s.add(Obj("StageHero", pos=[-1.5, 1.24 + 1.07, 0.4], rot=[0, 20, 0], children=figure("Werewolf")))
    return s


def first_cam():
    """The main screen's view, and the intro's video player: the menu enables
    the player on the first visit, and the front end draws the generated
    intro over everything while it plays."""
    # the stage high in the picture, between the top buttons and the play button
    pos = (STAGE[0] + 0.4, 3.6, STAGE[2] + 12.5)
    target = (STAGE[0] - 0.1, 1.8, STAGE[2])
    return camera("firstCam", pos, target, fov=55, priority=5, tag=None, active=True, extra=[
        comp("VideoPlayer", enabled=False, clip="intro", length=11.0, playOnAwake=True)])


def menu_lighting():
    """The room's light, its shadows kept to the showcase in view: every item
    is seen from a few units away, and a map of the whole room drew some
    seven hundred casters again whenever one of them started or stopped
    moving (a showcase's animation, a hero growing)."""
    out = room.lighting()
    for c in out[0].components:
        if c["type"] == "Light":
            c["shadowDistance"] = SHADOW_REACH
    return out


SHADOW_REACH = 16


def build(g):
    ops = g.ops
    objects = [room.physics_settings()] + menu_lighting()
    objects += room.room()
    objects += [room.sofa(), room.lamp(), room.decoration()]
    objects += [garage(), pedestals(), level_table(), bowling_diorama(), wall_diorama(), stage()]
    objects.append(cars())
    objects.append(heroes())
    objects += [level_cams(), car_cams(), hero_cams(), first_cam()]
    objects.append(Obj("Music", components=[comp("AudioSource", clip="music", volume=0.35, loop=True)]))
    objects.append(Obj("PlayerDataHandler", components=[g("PlayerDataHandler")]))
    canvas = menu_ui.canvas(ops, g.report)
    objects.append(canvas)
    objects.append(Obj("IAPManager", components=[g("IAPManager", MainManager=MM, inGame=False)]))
    objects.append(Obj("PlayGames", components=[g("PlayGames")]))
    objects.append(Obj("DevOverlay", components=[g("MainGui")]))
    objects.append(Obj("MainMenuManager", components=[main_menu_manager(g, canvas),
                                                       g("LocalisedTextManager",
                                                         AllTextBox=menu_ui.text_boxes(canvas),
                                                         **menu_ui.TABLE_FILES),
                                                       audio("cheer", volume=0.8)]))
    return {"name": "MainMenu", "objects": [o.to_json() for o in objects]}


def main_menu_manager(g, canvas):
    """Every scene reference of mainMenuManager, by the path where the canvas
    module put it."""
    p = menu_ui.paths(canvas)
    return g(
        "mainMenuManager",
        levelCams=["/LevelCams/cam_level%d" % i for i in range(2)],
        charCams=["/CharCams/cam_char%d" % i for i in range(12)],
        carCams=["/CarCams/cam_car%d" % i for i in range(8)],
        **{k: p[k] for k in menu_ui.OBJECT_FIELDS + menu_ui.TEXT_FIELDS},
        btnSoundOnOf=p["btnSoundOnOf"], btnQuality=p["btnQuality"],
        btnRace=menu_ui.RACE_PICTURE, btnNextImg=menu_ui.NEXT_PICTURE,
        soundON="sound_on", soundOFF="sound_off",
    )
