"""The target: a big bookcase on the wall across the room, ten crates on its
boards, each with a toy figure in it. A crate is a basket: tagged "Score" and
named by its points; the hero knocks the figure out of it.

Crate layout: the crate's origin is the middle of its bottom, where the
figure stands. Child 0 holds the crate's look and the figure's anchor (both at
the crate's origin), child 1 is the figure (also at the origin), so a figure
moved under its anchor keeps the very pose it had.

Children 1, 3, 5 and 8 of the shelf ride along their board like targets in a
shooting gallery and jump back to the start of their run; the slow area slows
them down while the player aims.
"""
from .core import Obj, comp, part, cyl_between, box_collider, audio, particles
from . import layout as L

WOOD = "#a0673a"
WOOD_GRAIN = "#7a4a26"

# (points, row, x, figure, run end x or None)
# Three columns a hero can slide down: the middle one under the 500, which a
# straight throw reaches, and one on each side, where the throws that go
# through a row of coins come to the wall; the side columns hold as much.
BASKETS = [
    ("100", 0, 16.0, "Duck", None),
    ("150", 0, 28.0, "Teddy", 44.0),
    ("100", 0, 58.0, "Penguin", None),
    ("200", 1, 8.0, "Frog", 24.0),
    ("250", 1, 36.0, "Soldier", None),
    ("200", 1, 50.0, "Owl", 66.0),
    ("300", 2, 18.0, "Rabbit", None),
    ("350", 2, 56.0, "Clown", None),
    ("400", 3, 16.0, "Robot", 40.0),
    ("500", 4, 36.0, "Dino", None),
]
MOVERS = [1, 3, 5, 8]
TIER = {"100": "#c9a27e", "150": "#6a994e", "200": "#6a994e", "250": "#4d908e", "300": "#277da1",
        "350": "#577590", "400": "#9b5de5", "500": "#f9c74f"}
MOVE_SPEED = 10.0     # what the slow area restores
CRATE_W = 8.0
CRATE_FLOOR = 1.4     # the straw the figure stands on, above the board
FIGURE_SCALE = 1.6


# --------------------------------------------------------------------------
# Figures (about 5 tall, feet at the origin, facing the room)


def duck():
    f = []
    f.append(part("Body", "Sphere", [0, 1.4, 0], [2.6, 2.2, 3.0], "#ffd60a", shine=0.7))
    f.append(part("Head", "Sphere", [0, 3.2, 0.6], [1.6, 1.6, 1.6], "#ffd60a", shine=0.7))
    f.append(part("Beak", "RoundedBox", [0, 3.0, 1.5], [0.9, 0.3, 0.8], "#f77f00", roundness=0.5))
    for sx in (-1, 1):
        f.append(part("Eye", "Sphere", [sx * 0.4, 3.45, 1.25], [0.25, 0.3, 0.2], "#111111"))
        f.append(part("Wing", "Sphere", [sx * 1.25, 1.5, -0.1], [0.4, 1.2, 1.8], "#f4c20d"))
    f.append(part("Tail", "Cone", [0, 1.8, -1.5], [0.8, 0.8, 0.8], "#ffd60a", rot=[-60, 0, 0]))
    return f


def teddy():
    c, m = "#a0522d", "#deb887"
    f = [part("Body", "Sphere", [0, 1.5, 0], [2.2, 2.6, 1.9], c, pattern="Noise", pattern_colour="#8b4513",
              pattern_scale=3),
         part("Belly", "Sphere", [0, 1.4, 0.7], [1.3, 1.6, 0.6], m),
         part("Head", "Sphere", [0, 3.4, 0], [1.8, 1.7, 1.7], c, pattern="Noise", pattern_colour="#8b4513",
              pattern_scale=3),
         part("Muzzle", "Sphere", [0, 3.2, 0.8], [0.8, 0.6, 0.5], m),
         part("Nose", "Sphere", [0, 3.35, 1.05], [0.3, 0.22, 0.2], "#2b1d14"),
         part("Bow", "Torus", [0, 2.55, 0.55], [0.7, 0.3, 0.5], "#e63946", rot=[80, 0, 0])]
    for sx in (-1, 1):
        f += [part("Ear", "Sphere", [sx * 0.75, 4.15, 0], [0.6, 0.6, 0.35], c),
              part("Eye", "Sphere", [sx * 0.35, 3.6, 0.75], [0.2, 0.22, 0.15], "#111111"),
              part("Arm", "Capsule", [sx * 1.15, 1.8, 0.2], [0.6, 0.6, 0.6], c, rot=[0, 0, sx * 30]),
              part("Foot", "Sphere", [sx * 0.6, 0.35, 0.4], [0.8, 0.7, 1.0], c)]
    return f


def penguin():
    f = [part("Body", "Capsule", [0, 2.0, 0], [2.0, 1.5, 1.8], "#1b263b", shine=0.7),
         part("Belly", "Sphere", [0, 1.8, 0.45], [1.5, 2.6, 1.0], "#f8f9fa"),
         part("Beak", "Cone", [0, 3.0, 1.0], [0.35, 0.6, 0.35], "#f77f00", rot=[90, 0, 0])]
    for sx in (-1, 1):
        f += [part("Eye", "Sphere", [sx * 0.35, 3.3, 0.8], [0.22, 0.26, 0.15], "#ffffff"),
              part("Pupil", "Sphere", [sx * 0.35, 3.3, 0.88], [0.11, 0.13, 0.08], "#111111"),
              part("Flipper", "Capsule", [sx * 1.05, 2.0, 0], [0.3, 0.8, 0.6], "#1b263b", rot=[0, 0, sx * 20]),
              part("Foot", "RoundedBox", [sx * 0.45, 0.1, 0.5], [0.6, 0.2, 0.8], "#f77f00", roundness=0.5)]
    return f


def frog():
    g = "#70e000"
    f = [part("Body", "Sphere", [0, 1.3, 0], [2.6, 2.0, 2.4], g, shine=0.8),
         part("Belly", "Sphere", [0, 1.1, 0.7], [1.8, 1.4, 1.0], "#ccff33"),
         part("Mouth", "Torus", [0, 1.9, 1.0], [1.4, 0.3, 0.6], "#38b000", rot=[80, 0, 0])]
    for sx in (-1, 1):
        f += [part("EyeBall", "Sphere", [sx * 0.6, 2.5, 0.4], [0.9, 0.9, 0.9], g),
              part("Eye", "Sphere", [sx * 0.6, 2.6, 0.8], [0.4, 0.45, 0.2], "#111111"),
              part("Leg", "Sphere", [sx * 1.1, 0.5, 0.2], [0.9, 0.7, 1.6], "#38b000")]
    f.append(part("Crown", "Cylinder", [0, 3.2, 0.3], [0.9, 0.25, 0.9], "#ffd60a", shine=1))
    return f


def soldier():
    f = [part("Legs", "Box", [0, 1.0, 0], [1.1, 2.0, 0.8], "#1d3557"),
         part("Coat", "Box", [0, 2.7, 0], [1.5, 1.6, 1.0], "#c1121f", shine=0.6),
         part("Belt", "Box", [0, 2.0, 0], [1.55, 0.2, 1.05], "#f1faee"),
         part("Head", "Sphere", [0, 3.9, 0], [1.0, 1.0, 1.0], "#f1c27d"),
         part("Busby", "Cylinder", [0, 4.9, 0], [1.1, 0.7, 1.1], "#111111", pattern="Noise",
              pattern_colour="#333333", pattern_scale=4),
         part("Strap", "Box", [0, 3.6, 0.45], [0.9, 0.1, 0.1], "#ffd60a")]
    for sx in (-1, 1):
        f += [part("Arm", "Capsule", [sx * 0.95, 2.7, 0], [0.4, 0.7, 0.4], "#c1121f"),
              part("Button", "Sphere", [sx * 0.25, 2.8, 0.52], [0.15, 0.15, 0.08], "#ffd60a"),
              part("Eye", "Sphere", [sx * 0.2, 4.0, 0.45], [0.12, 0.14, 0.08], "#111111"),
              part("Boot", "Box", [sx * 0.3, 0.2, 0.1], [0.5, 0.4, 1.0], "#111111")]
    f.append(cyl_between("Rifle", (1.1, 1.8, 0.2), (1.1, 4.6, 0.2), 0.08, "#6b4226"))
    return f


def owl():
    b = "#8d6e63"
    f = [part("Body", "Sphere", [0, 1.8, 0], [2.4, 3.2, 2.2], b, pattern="Dots", pattern_colour="#6d4c41",
              pattern_scale=3),
         part("Face", "Sphere", [0, 2.6, 0.7], [1.9, 1.3, 0.8], "#d7ccc8"),
         part("Beak", "Cone", [0, 2.35, 1.1], [0.3, 0.5, 0.3], "#ffb300", rot=[160, 0, 0])]
    for sx in (-1, 1):
        f += [part("Eye", "Sphere", [sx * 0.45, 2.75, 1.0], [0.6, 0.6, 0.3], "#ffd60a"),
              part("Pupil", "Sphere", [sx * 0.45, 2.75, 1.15], [0.3, 0.3, 0.15], "#111111"),
              part("Tuft", "Cone", [sx * 0.7, 3.5, 0.2], [0.4, 0.8, 0.3], b, rot=[0, 0, -sx * 20]),
              part("Wing", "Sphere", [sx * 1.15, 1.7, -0.1], [0.45, 2.0, 1.6], "#6d4c41")]
    return f


def rabbit():
    w = "#f8f9fa"
    f = [part("Body", "Sphere", [0, 1.4, 0], [2.2, 2.6, 2.0], w),
         part("Head", "Sphere", [0, 3.2, 0.2], [1.6, 1.5, 1.5], w),
         part("Nose", "Sphere", [0, 3.1, 0.95], [0.3, 0.22, 0.2], "#ff8fab"),
         part("Tail", "Sphere", [0, 0.9, -1.0], [0.7, 0.7, 0.7], w)]
    for sx in (-1, 1):
        f += [part("Ear", "Capsule", [sx * 0.35, 4.6, 0], [0.45, 0.9, 0.25], w, rot=[0, 0, sx * 10]),
              part("EarIn", "Capsule", [sx * 0.35, 4.6, 0.1], [0.22, 0.7, 0.1], "#ffc2d1", rot=[0, 0, sx * 10]),
              part("Eye", "Sphere", [sx * 0.35, 3.45, 0.8], [0.2, 0.24, 0.12], "#111111"),
              part("Foot", "Sphere", [sx * 0.6, 0.3, 0.5], [0.7, 0.5, 1.2], w)]
    f.append(part("Carrot", "Cone", [0.9, 1.8, 0.8], [0.35, 0.9, 0.35], "#f77f00", rot=[0, 0, 150]))
    return f


def clown():
    f = [part("Body", "Sphere", [0, 1.6, 0], [2.2, 2.8, 2.0], "#ffd60a", pattern="Dots", pattern_colour="#e63946",
              pattern_scale=2),
         part("Ruff", "Torus", [0, 3.0, 0], [1.9, 0.8, 1.9], "#f8f9fa"),
         part("Head", "Sphere", [0, 3.7, 0], [1.4, 1.4, 1.4], "#fde2e4"),
         part("Nose", "Sphere", [0, 3.65, 0.7], [0.45, 0.45, 0.45], "#e63946", shine=0.9),
         part("Hat", "Cone", [0, 4.9, 0], [0.9, 1.4, 0.9], "#3a86ff", pattern="Stripes", pattern_colour="#ffbe0b",
              pattern_scale=2),
         part("Pompom", "Sphere", [0, 5.65, 0], [0.35, 0.35, 0.35], "#ff006e")]
    for sx in (-1, 1):
        f += [part("Hair", "Sphere", [sx * 0.75, 3.8, -0.1], [0.6, 0.7, 0.8], "#ff5400"),
              part("Eye", "Sphere", [sx * 0.28, 3.95, 0.6], [0.15, 0.2, 0.1], "#111111"),
              part("Shoe", "Capsule", [sx * 0.5, 0.25, 0.5], [0.6, 0.6, 0.6], "#e63946", rot=[90, 0, 0])]
    return f


def robot():
    s = "#adb5bd"
    f = [part("Legs", "Box", [0, 0.9, 0], [1.3, 1.8, 0.9], "#6c757d", shine=0.8),
         part("Chest", "Box", [0, 2.6, 0], [2.0, 1.8, 1.3], s, shine=0.9),
         part("Dial", "Cylinder", [0, 2.7, 0.66], [0.7, 0.05, 0.7], "#ef476f", rot=[90, 0, 0], emissive="#5a0a1e"),
         part("Head", "Box", [0, 4.0, 0], [1.3, 1.0, 1.1], s, shine=0.9),
         part("Antenna", "Cylinder", [0, 4.8, 0], [0.1, 0.35, 0.1], "#495057"),
         part("Bulb", "Sphere", [0, 5.2, 0], [0.35, 0.35, 0.35], "#ffd60a", emissive="#8a6d00")]
    for sx in (-1, 1):
        f += [part("Eye", "Cylinder", [sx * 0.3, 4.1, 0.56], [0.35, 0.04, 0.35], "#4cc9f0", rot=[90, 0, 0],
                   emissive="#1a7fa3"),
              part("Arm", "Box", [sx * 1.25, 2.5, 0], [0.4, 1.6, 0.4], "#6c757d", shine=0.8),
              part("Claw", "Torus", [sx * 1.25, 1.55, 0], [0.6, 0.6, 0.6], s, rot=[0, 0, 90])]
    return f


def dino():
    g = "#2a9d8f"
    f = [part("Body", "Sphere", [0, 1.8, -0.3], [2.4, 2.6, 3.0], g, shine=0.6),
         part("Belly", "Sphere", [0, 1.6, 0.5], [1.6, 2.0, 1.4], "#e9c46a"),
         part("Neck", "Capsule", [0, 3.3, 0.5], [1.0, 0.8, 1.0], g),
         part("Head", "Sphere", [0, 4.5, 0.9], [1.5, 1.3, 1.9], g),
         part("Tail", "Cone", [0, 1.2, -2.2], [1.0, 2.0, 1.0], g, rot=[-75, 0, 0])]
    for i in range(4):
        f.append(part("Plate%d" % i, "Cone", [0, 3.0 - i * 0.5, -0.6 - i * 0.6], [0.2, 0.8, 0.7], "#e76f51",
                      rot=[-20 - i * 15, 0, 0]))
    for sx in (-1, 1):
        f += [part("Eye", "Sphere", [sx * 0.45, 4.8, 1.5], [0.25, 0.3, 0.2], "#111111"),
              part("Leg", "Capsule", [sx * 0.8, 0.55, 0], [0.8, 0.55, 0.9], g),
              part("Claw", "Capsule", [sx * 1.15, 2.3, 0.8], [0.35, 0.4, 0.35], g, rot=[60, 0, 0])]
    return f


FIGURES = {"Duck": duck, "Teddy": teddy, "Penguin": penguin, "Frog": frog, "Soldier": soldier, "Owl": owl,
           "Rabbit": rabbit, "Clown": clown, "Robot": robot, "Dino": dino}


# --------------------------------------------------------------------------


def crate(points, fig_name):
    """A crate filled with straw: its rim stands a little above the straw the
    figure stands on (the basket's origin), its bottom on the board."""
    tier = TIER[points]
    c = Obj("Crate")
    w, d, t = CRATE_W, 5.6, 0.4
    lo, hi = -CRATE_FLOOR, 0.9
    h = hi - lo
    cy = (hi + lo) / 2
    grain = {"pattern": "WoodGrain", "pattern_colour": WOOD_GRAIN, "pattern_scale": 0.8}
    c.add(part("Straw", "Box", [0, -0.1, 0], [w - 2 * t, 0.2, d - 2 * t], "#e9c46a", pattern="Noise",
               pattern_colour="#c9a227", pattern_scale=3, shadows=False))
    c.add(part("Bottom", "Box", [0, lo + t / 2, 0], [w, t, d], WOOD, **grain))
    c.add(part("Front", "Box", [0, cy, d / 2 - t / 2], [w, h, t], WOOD, **grain))
    c.add(part("Back", "Box", [0, cy, -d / 2 + t / 2], [w, h, t], WOOD, **grain))
    c.add(part("Left", "Box", [-w / 2 + t / 2, cy, 0], [t, h, d], WOOD, **grain))
    c.add(part("Right", "Box", [w / 2 - t / 2, cy, 0], [t, h, d], WOOD, **grain))
    c.add(part("Band", "Box", [0, cy, d / 2 + 0.02], [w + 0.1, 0.6, 0.06], tier, shadows=False))
    c.add(part("Plaque", "RoundedBox", [0, cy, d / 2 + 0.08], [2.4, 1.3, 0.12], tier, roundness=0.4,
               emissive=(tier, 0.25), shadows=False))
    n = {"100": 1, "150": 1, "200": 2, "250": 2, "300": 3, "350": 3, "400": 4, "500": 5}[points]
    for i in range(n):
        c.add(part("Star%d" % i, "Sphere", [(i - (n - 1) / 2) * 0.42, cy, d / 2 + 0.16], [0.32, 0.32, 0.08],
                   "#fff3b0", emissive="#8a6d00", shadows=False))
    c.add(Obj("Anchor_" + fig_name))
    return c


def basket(points, fig_name, world_x, row, run_end):
    y = L.SHELF_ROWS_Y[row] + CRATE_FLOOR
    ox, oy, oz = L.SHELF_ORIGIN
    # the trigger reaches 10 out from the wall, so a hero sliding down the
    # shelves passes through the crates below the one it hit
    comps = [box_collider([CRATE_W + 1.0, 10.0, 10.0], center=[0, 3.6, (oz + 5.0) - L.BASKET_Z], trigger=True),
             audio("thud", volume=0.9, pitch=1.2)]
    if run_end is not None:
        comps.append(comp("genericMove", startPosition=[world_x, y, L.BASKET_Z], endPosition=[run_end, y, L.BASKET_Z],
                          direction=[1, 0, 0], speed=MOVE_SPEED))
    fig = Obj(fig_name, scale=FIGURE_SCALE, components=[comp("Animator", enabled=False, animation="fall", speed=1.0, amount=0.6),
                                    audio("pop", volume=0.9),
                                    comp("ActivatePuff", enabled=False, timeToActivate=1.0)],
              children=FIGURES[fig_name]())
    return Obj(points, tag="Score", pos=[world_x - ox, y - oy, L.BASKET_Z - oz], components=comps,
               children=[crate(points, fig_name), fig])


def bookcase():
    ox, oy, oz = L.SHELF_ORIGIN
    bc = Obj("Bookcase")
    x0, x1 = 0.0 - ox, 72.0 - ox
    depth = 6.4
    zc = depth / 2
    top = 76.0 - oy
    grain = {"pattern": "WoodGrain", "pattern_colour": WOOD_GRAIN, "pattern_scale": 0.15}
    bc.add(part("BackPanel", "Box", [(x0 + x1) / 2, (top + (0 - oy)) / 2, 0.2], [x1 - x0, top - (0 - oy), 0.4],
                "#c48a5a", shadows=False, **grain))
    bc.add(part("SideL", "Box", [x0 - 0.6, (top + (0 - oy)) / 2, zc], [1.2, top - (0 - oy), depth], WOOD, **grain))
    bc.add(part("SideR", "Box", [x1 + 0.6, (top + (0 - oy)) / 2, zc], [1.2, top - (0 - oy), depth], WOOD, **grain))
    bc.add(part("Top", "Box", [(x0 + x1) / 2, top + 0.4, zc], [x1 - x0 + 2.4, 0.8, depth + 0.6], WOOD, **grain))
    for i, y in enumerate(L.SHELF_ROWS_Y):
        bc.add(part("Board%d" % i, "Box", [(x0 + x1) / 2, y - oy - 0.35, zc], [x1 - x0, 0.7, depth], WOOD, **grain))
    # books fill what the crates leave free on each board
    colours = ["#e63946", "#457b9d", "#2a9d8f", "#e9c46a", "#f4a261", "#6d597a"]
    k = 0
    for row, y_board in enumerate(L.SHELF_ROWS_Y):
        taken = []
        for points, r, x, fig, end in BASKETS:
            if r == row:
                taken.append((x - CRATE_W / 2 - 1.5, (end if end is not None else x) + CRATE_W / 2 + 1.5))
        free = []
        cur = 1.0
        for t0, t1 in sorted(taken):
            if t0 - cur > 2.5:
                free.append((cur, t0))
            cur = max(cur, t1)
        if 71.0 - cur > 2.5:
            free.append((cur, 71.0))
        y = y_board - oy
        for g0, g1 in free:
            x = g0 + 0.3
            while x < g1 - 1.2:
                h = 5.5 + (k * 37 % 5) * 0.8
                w = 1.0 + (k * 13 % 3) * 0.35
                bc.add(part("Book%d" % k, "Box", [x + w / 2 - ox, y + h / 2, 2.8], [w, h, 4.2], colours[k % 6],
                            rot=[0, 0, ((k * 7) % 5 - 2) * 1.5]))
                x += w + 0.12
                k += 1
    return bc


def shelf(active):
    s = Obj("Shelves_Open", pos=list(L.SHELF_ORIGIN), active=active)
    for points, row, x, fig, end in BASKETS:
        s.add(basket(points, fig, x, row, end))
    s.add(bookcase())
    for i in MOVERS:
        assert s.children[i].components[-1]["type"] == "genericMove"
    return s


def shelves():
    """The shelf in play and its fresh twin, switched in after ten figures."""
    main = shelf(True)
    backup = shelf(False)
    backup.id = "backupShelf"
    return main, backup


def candle_wall():
    """Candles along the top of the bookcase; the round controller lights them."""
    ox, oy, oz = L.SHELF_ORIGIN
    cw = Obj("CandleWall", pos=[ox, 76.8, oz + 3.2], active=False)
    xs = [-30, -22, -13, -5, 5, 13, 22, 30]
    for i, x in enumerate(xs):
        h = 3.0 + (i * 5 % 4) * 1.1
        c = Obj("Candle%d" % i, pos=[x, 0, 0])
        c.add(part("Dish", "Cylinder", [0, 0.15, 0], [2.6, 0.15, 2.6], "#d4a017", shine=0.9))
        c.add(part("Wax", "Cylinder", [0, h / 2 + 0.3, 0], [1.2, h / 2, 1.2], ["#fff8e7", "#ffe5ec", "#e9f5db"][i % 3]))
        c.add(part("Wick", "Cylinder", [0, h + 0.45, 0], [0.08, 0.15, 0.08], "#222222", shadows=False))
        c.add(part("Flame", "Sphere", [0, h + 0.95, 0], [0.45, 0.9, 0.45], "#ffd166", emissive="#ff9f1c",
                   shadows=False))
        if i % 2 == 0:
            c.add(Obj("Flicker", pos=[0, h + 1.2, 0],
                      components=[particles("Flame", loop=True, play_on_awake=True, rate=6, burst=0, lifetime=0.5,
                                            speed=0.8, size=0.35, start=("#ffe8a3", 0.9), end=("#ff7b00", 0.0))]))
        cw.add(c)
    return cw
