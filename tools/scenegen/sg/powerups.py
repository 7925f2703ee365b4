"""Pick-ups and hazards of the flight: the eighteen power-ups under
"AllPowerUps", the balloons the hero pops, the wasp with its patrol and the
gold magnet.

The round controller places every power-up before each round, so their
positions here are only where they wait at load. Every power-up spins on a
genericTurn (the slow area slows them all) and has a visible child 0 with a
mesh renderer, which is hidden once the hero has passed it so it does not
block the follow camera.
"""
from .core import Obj, comp, part, box_collider, sphere_collider, audio, cyl_between
from . import layout as L

GOLD = "#ffc300"


def sub(parent_scale, name, kind, pos, size, colour, rot=None, **mat):
    """A part under a scaled part, given in the grandparent's units."""
    px, py, pz = parent_scale
    return part(name, kind, [pos[0] / px, pos[1] / py, pos[2] / pz], [size[0] / px, size[1] / py, size[2] / pz],
                colour, rot=rot, **mat)


def turn(speed=100.0, axis=(0, 1, 0), bob=False):
    return comp("genericTurn", turnDirection=list(axis), turnSpeed=speed, bobing=True if bob else None)


def coin(i):
    # The magnet switches the mover on and sets its target; until then it waits.
    return Obj("PU_Gold%d" % (i + 1), tag="PU_Gold", pos=[30 + 3 * i, 55, -20 - 6 * i], components=[
        box_collider([L.COIN_REACH] * 3, trigger=True),
        comp("genericMove", enabled=False, targeted=True, speed=45.0, direction=[0, 0, 1]),
        turn(120.0),
        audio("coin", volume=0.8),
    ], children=[part("Look", "Cylinder", [0, 0, 0], [3.4, 0.26, 3.4], GOLD, rot=[90, 0, 0], shine=1.0,
                      emissive="#6b4e00", pattern="Dots", pattern_colour="#ffe066", pattern_scale=1.2)])


def jetpack(i):
    s = (1.1, 1.3, 1.1)
    look = part("Look", "Capsule", [-0.65, 0, 0], list(s), "#2a9d8f", shine=0.8, pattern="Stripes",
                pattern_colour="#e9c46a", pattern_scale=1.5)
    look.add(sub(s, "TankR", "Capsule", [1.3, 0, 0], [1.1, 1.3, 1.1], "#2a9d8f", shine=0.8))
    look.add(sub(s, "Strap", "Box", [0.65, 0.5, 0.3], [1.6, 0.35, 0.3], "#264653"))
    look.add(sub(s, "NozzleL", "Cone", [0, -1.6, 0], [0.7, 0.5, 0.7], "#6c757d", rot=[180, 0, 0]))
    look.add(sub(s, "NozzleR", "Cone", [1.3, -1.6, 0], [0.7, 0.5, 0.7], "#6c757d", rot=[180, 0, 0]))
    look.add(sub(s, "FlameL", "Cone", [0, -2.3, 0], [0.5, 0.8, 0.5], "#ff9f1c", rot=[180, 0, 0],
                 emissive="#ff5400", shadows=False))
    look.add(sub(s, "FlameR", "Cone", [1.3, -2.3, 0], [0.5, 0.8, 0.5], "#ff9f1c", rot=[180, 0, 0],
                 emissive="#ff5400", shadows=False))
    return Obj("PU_Jetpack%d" % (i + 1), tag="PU_JetPack", pos=[50, 55, -10 - 30 * i], components=[
        box_collider([4.5, 5.5, 4.5], trigger=True), turn(100.0, bob=True), audio("jetpack", volume=0.8)],
        children=[look])


def rocket(i):
    s = (1.0, 1.6, 1.0)
    look = part("Look", "Capsule", [0, 0, 0], list(s), "#e63946", rot=[0, 0, 35], shine=0.9, pattern="Stripes",
                pattern_colour="#f1faee", pattern_scale=1.2)
    look.add(sub(s, "Nose", "Cone", [0, 2.0, 0], [0.95, 0.9, 0.95], "#f1faee", shine=0.9))
    for k, (x, z) in enumerate(((0.6, 0), (-0.6, 0), (0, 0.6))):
        look.add(sub(s, "Fin%d" % k, "Box", [x, -1.3, z], [0.5 if x else 0.12, 0.8, 0.12 if x else 0.5],
                     "#1d3557"))
    look.add(sub(s, "Flame", "Cone", [0, -2.3, 0], [0.7, 1.0, 0.7], "#ffd166", rot=[180, 0, 0],
                 emissive="#ff7b00", shadows=False))
    return Obj("PU_Rocket%d" % (i + 1), tag="PU_Rocket", pos=[40, 15, -40 - 20 * i], components=[
        box_collider([4.5, 5.5, 4.5], trigger=True), turn(100.0, bob=True), audio("rocket", volume=0.9)],
        children=[look])


def life(i):
    s = (1.3, 1.3, 1.3)
    look = part("Look", "Sphere", [-0.55, 0.4, 0], list(s), "#ef233c", shine=0.9, emissive="#5a0010")
    look.add(sub(s, "LobeR", "Sphere", [1.1, 0, 0], [1.3, 1.3, 1.3], "#ef233c", shine=0.9, emissive="#5a0010"))
    look.add(sub(s, "Point", "Cone", [0.55, -0.95, 0], [2.0, 1.5, 1.0], "#ef233c", rot=[180, 0, 0], shine=0.9,
                 emissive="#5a0010"))
    look.add(sub(s, "Shine", "Sphere", [-0.2, 0.35, 0.55], [0.35, 0.25, 0.1], "#ffffff", shadows=False))
    return Obj("PU_Life%d" % (i + 1), tag="PU_Life", pos=[30, 15, -60 - 20 * i], components=[
        box_collider([4.0, 4.0, 4.0], trigger=True), turn(90.0, bob=True), audio("life", volume=0.9)],
        children=[look])


def mine(i):
    """A spider on the ceiling. Each round it drops to the height of the
    pick-ups, runs sideways along its thread (child 0 moves, child 1 is the
    thread whose length grows with its x scale) and spins its web (child 0's
    child 0, tagged "Net") once it has stopped."""
    sp = 1.4
    web_size = 13.0
    web = Obj("Web", tag="Net", pos=[0, -web_size / 2 / sp - 0.2, 0], scale=[0.01, 0.01, 0.01], components=[
        box_collider([web_size / sp, web_size / sp, 2.5 / sp], trigger=True)])
    # rings and spokes of silk, in the spider's units
    for k, r in enumerate((0.25, 0.5, 0.75, 1.0)):
        d = web_size * r / sp
        web.add(part("Ring%d" % k, "Torus", [0, 0, 0], [d, d, 0.25 / sp], "#f8f9fa", rot=[90, 0, 0], alpha=0.75,
                     shadows=False, emissive="#3a3a3a"))
    for k in range(6):
        web.add(part("Spoke%d" % k, "Box", [0, 0, 0], [0.06, web_size / sp, 0.06], "#f8f9fa", rot=[0, 0, k * 30],
                     alpha=0.75, shadows=False))
    spider = part("Spider", "Sphere", [0, 0, 0], [sp, sp, sp], "#240046", shine=0.7)
    spider.add(web)
    spider.add(part("Head", "Sphere", [0, -0.2, 0.45], [0.5, 0.5, 0.5], "#3c096c"))
    for sx in (-1, 1):
        spider.add(part("Eye", "Sphere", [sx * 0.12, -0.15, 0.68], [0.14, 0.14, 0.1], "#ff006e", emissive="#7a0034",
                        shadows=False))
        for k in range(4):
            spider.add(cyl_between("Leg%d" % k, (sx * 0.3, 0, -0.3 + k * 0.2), (sx * 0.95, -0.45, -0.5 + k * 0.33),
                                   0.05, "#10002b"))
    silk = Obj("Silk", scale=[0.01, 1, 1])
    silk.add(part("Thread", "Box", [-0.035, 0, 0], [0.07, 0.06, 0.06], "#e9ecef", alpha=0.8, shadows=False))
    hook = cyl_between("Hook", (0, 0, 0), (0, L.CEILING_Y - L.MINE_Y, 0), 0.04, "#e9ecef", alpha=0.8,
                       shadows=False)
    return Obj("PU_Mine%d" % (i + 1), tag="PU_Mine", pos=[30 + 15 * i, L.MINE_Y, -60], components=[
        turn(0.0, axis=(0, 0, 0)), audio("web", volume=0.9)], children=[spider, silk, hook])


def all_power_ups():
    """Children 11 and 15 are the spiders; the rest is found by tag."""
    g = Obj("AllPowerUps")
    for i in range(10):
        g.add(coin(i))
    g.add(jetpack(0))    # 10
    g.add(mine(0))       # 11
    g.add(jetpack(1))    # 12
    g.add(rocket(0))     # 13
    g.add(life(0))       # 14
    g.add(mine(1))       # 15
    g.add(rocket(1))     # 16
    g.add(life(1))       # 17
    assert len(g.children) == 18
    return g


# --------------------------------------------------------------------------


def balloon(i, pos, colour):
    look = Obj("Look")
    look.add(part("Balloon", "Sphere", [0, 0.6, 0], [3.0, 3.6, 3.0], colour, shine=0.95))
    look.add(part("Knot", "Cone", [0, -1.25, 0], [0.5, 0.4, 0.5], colour, rot=[180, 0, 0]))
    look.add(part("Glint", "Sphere", [-0.7, 1.4, 1.2], [0.5, 0.7, 0.2], "#ffffff", shadows=False))
    look.add(cyl_between("String", (0, -1.4, 0), (0.4, -7.0, 0.2), 0.03, "#f8f9fa", shadows=False))
    return Obj("Balloon%d" % (i + 1), tag="BreakableMan", pos=list(pos), components=[
        box_collider([4.0, 5.0, 4.0], center=[0, 0.5, 0], trigger=True), audio("pop", volume=1.0),
        audio("pop", volume=1.0, pitch=1.3)], children=[look])


def man_breakables():
    g = Obj("BreakablesMan")
    for i, (p, c) in enumerate([((40, 40, -30), "#ff006e"), ((30, 56, -55), "#3a86ff"), ((45, 28, -82), "#ffbe0b"),
                                ((28, 64, -102), "#8338ec")]):
        g.add(balloon(i, p, c))
    return g


# --------------------------------------------------------------------------

WASP_PATH = [(46, 36, -18), (26, 46, -40), (18, 32, -76), (40, 24, -100), (60, 40, -78), (56, 52, -40),
             (46, 36, -18)]


def wasp_path():
    """Way points of the wasp's patrol, in the order of the patrol; the last
    repeats the first so the loop closes without a jump."""
    g = Obj("WaspPath")
    for i, p in enumerate(WASP_PATH):
        g.add(Obj("WaspPoint%d" % i, tag="WaspPath", pos=list(p)))
    return g


def wasp():
    """Faces +z, the way the patrol turns it. Child 2 holds the wings and the
    animator the slow area slows down."""
    yellow, black = "#ffd60a", "#111111"
    body = Obj("Body")
    body.add(part("Abdomen", "Capsule", [0, 0, -1.2], [1.6, 1.1, 1.6], yellow, rot=[90, 0, 0], shine=0.7,
                  pattern="Stripes", pattern_colour=black, pattern_scale=1.2))
    body.add(part("Thorax", "Sphere", [0, 0.1, 0.3], [1.3, 1.2, 1.3], "#3d2c00", shine=0.6))
    body.add(part("Stinger", "Cone", [0, -0.1, -2.6], [0.3, 0.7, 0.3], black, rot=[-90, 0, 0]))
    for sx in (-1, 1):
        for k in range(3):
            body.add(cyl_between("Leg%d" % k, (sx * 0.4, -0.3, 0.6 - k * 0.4), (sx * 1.0, -1.1, 0.5 - k * 0.5), 0.05,
                                 black))
    head = Obj("Head", pos=[0, 0.2, 1.2])
    head.add(part("Skull", "Sphere", [0, 0, 0], [1.0, 1.0, 1.0], yellow, shine=0.7))
    for sx in (-1, 1):
        head.add(part("Eye", "Sphere", [sx * 0.33, 0.1, 0.25], [0.45, 0.6, 0.45], "#6a040f", shine=1))
        head.add(cyl_between("Antenna", (sx * 0.15, 0.4, 0.2), (sx * 0.45, 1.1, 0.6), 0.04, black))
    wings = Obj("Wings", pos=[0, 0.8, 0.2], components=[comp("Animator", animation="flap", speed=1.5, amount=1.0)])
    for sx in (-1, 1):
        wings.add(part("Wing", "Sphere", [sx * 1.3, 0.2, -0.3], [2.4, 0.08, 1.0], "#cfe8ff", alpha=0.55,
                       rot=[0, sx * 20, sx * 12], shadows=False, shine=1))
    return Obj("Wasp", tag="PU_Obstacle", pos=list(WASP_PATH[0]), components=[
        sphere_collider(2.2), audio("buzz", volume=0.6, loop=True, play_on_awake=True, spatial=True)],
        children=[body, head, wings])


def magnet(magnet_fields):
    """Follows the torso; its trigger is the reach of the pull."""
    return Obj("Magnet", pos=[36, 20, 80], components=[
        magnet_fields,
        comp("Rigidbody", isKinematic=True, useGravity=False),
        sphere_collider(18.0, trigger=True)])
