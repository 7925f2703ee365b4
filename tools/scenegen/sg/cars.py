"""The car object and its eight models.

Each model faces -z (down the track) and is laid out the same way: child 0 is
the body (everything that leans), children 1-4 the wheels (the tank's tracks
and road wheels), child 5 the exhaust emitter, anything after that extras.
The car's centre is 13.67 above the floor; the track is 0.47 below it.
"""
from .core import Obj, comp, part, cyl_between, box_collider, particles
from . import game as G, layout as L


def ground():
    """The track surface's local y."""
    return -(G.car_start()[1] - L.TRACK_TOP_Y)


TYRE = "#1d1d1f"
HUB = "#c9cdd2"
GLASS = "#22313f"
CHROME = "#e3e6ea"
LAMP = "#fff4c2"
TAIL = "#d62828"

CAR_ORDER = ["Ford_Mustang", "G_Class", "Shelby_Cobra", "Panzer_III", "Lotus_Seven", "Golf_Cart", "Anadol",
             "Murat_124"]


def wheel(name, x, z, r, width=0.22, hub=HUB):
    w = part(name, "Cylinder", [x, ground() + r, z], [2 * r, width / 2, 2 * r], TYRE, rot=[0, 0, 90], shine=0.2)
    w.add(part("Hub", "Cylinder", [0, 0.02 if x > 0 else -0.02, 0], [0.55, 1.05, 0.55], hub, shine=0.9))
    return w


def four_wheels(xf, xr, zf, zr, rf, rr, width=0.22, hub=HUB):
    return [wheel("WheelFL", -xf, zf, rf, width, hub), wheel("WheelFR", xf, zf, rf, width, hub),
            wheel("WheelRL", -xr, zr, rr, width, hub), wheel("WheelRR", xr, zr, rr, width, hub)]


def exhaust(x, y, z, dark=False):
    return Obj("Exhaust", pos=[x, y, z],
               components=[particles("Smoke", loop=True, rate=28, burst=0, lifetime=0.7, speed=1.4, size=0.28,
                                     start=("#5a5a5a" if dark else "#bdbdbd", 0.55), end=("#e0e0e0", 0.0))])


def lights(body, front_z, rear_z, y, x, round_=True, rear_y=None):
    for sx in (-1, 1):
        if round_:
            body.add(part("Headlight", "Cylinder", [sx * x, y, front_z], [0.18, 0.02, 0.18], LAMP, rot=[90, 0, 0],
                          emissive="#fff1a8", shadows=False))
        else:
            body.add(part("Headlight", "Box", [sx * x, y, front_z], [0.22, 0.1, 0.03], LAMP, emissive="#fff1a8",
                          shadows=False))
        body.add(part("Taillight", "Box", [sx * x, rear_y if rear_y is not None else y, rear_z],
                      [0.2, 0.08, 0.03], TAIL, emissive="#6b0000", shadows=False))


def model(name, body, wheels, exh, extras=()):
    m = Obj(name, children=[body] + wheels + [exh] + list(extras))
    assert len(m.children) >= 6
    return m


# --------------------------------------------------------------------------


def mustang():
    red, white = "#c1121f", "#f8f9fa"
    b = Obj("Body")
    b.add(part("Hull", "RoundedBox", [0, -0.06, 0], [1.12, 0.36, 2.2], red, roundness=0.35, shine=0.85))
    b.add(part("HoodScoop", "RoundedBox", [0, 0.14, -0.55], [0.36, 0.06, 0.5], red, roundness=0.4, shine=0.85))
    b.add(part("Cabin", "RoundedBox", [0, 0.26, 0.2], [0.96, 0.3, 0.95], red, roundness=0.4, shine=0.85))
    b.add(part("Glass", "RoundedBox", [0, 0.27, 0.18], [0.98, 0.2, 0.7], GLASS, roundness=0.4, shine=0.95))
    b.add(part("Fastback", "Box", [0, 0.22, 0.72], [0.94, 0.06, 0.5], red, rot=[18, 0, 0], shine=0.85))
    for x in (-0.12, 0.12):
        b.add(part("StripeHood", "Box", [x, 0.125, -0.66], [0.11, 0.02, 0.9], white, shadows=False))
        b.add(part("StripeRoof", "Box", [x, 0.415, 0.2], [0.11, 0.02, 0.9], white, shadows=False))
        b.add(part("StripeTrunk", "Box", [x, 0.125, 0.98], [0.11, 0.02, 0.26], white, shadows=False))
    b.add(part("Grille", "Box", [0, -0.04, -1.1], [0.78, 0.16, 0.04], "#111111"))
    b.add(part("Spoiler", "Box", [0, 0.2, 1.05], [0.9, 0.04, 0.14], "#111111"))
    b.add(part("BumperF", "Box", [0, -0.2, -1.11], [1.0, 0.06, 0.06], CHROME, shine=1))
    b.add(part("BumperR", "Box", [0, -0.2, 1.11], [1.0, 0.06, 0.06], CHROME, shine=1))
    b.add(part("Pipe", "Cylinder", [0.32, -0.24, 1.08], [0.08, 0.08, 0.08], CHROME, rot=[90, 0, 0]))
    lights(b, -1.11, 1.11, -0.02, 0.38)
    return model("Ford_Mustang", b, four_wheels(0.5, 0.52, -0.68, 0.7, 0.24, 0.27, width=0.26),
                 exhaust(0.32, -0.24, 1.16))


def g_class():
    black, trim = "#2b2d42", "#8d99ae"
    b = Obj("Body")
    b.add(part("Hull", "Box", [0, -0.02, 0], [1.16, 0.44, 2.1], black, shine=0.7))
    b.add(part("Cabin", "Box", [0, 0.45, 0.18], [1.12, 0.5, 1.36], black, shine=0.7))
    b.add(part("Windows", "Box", [0, 0.5, 0.18], [1.14, 0.28, 1.2], GLASS, shine=0.95))
    b.add(part("Windscreen", "Box", [0, 0.5, -0.51], [1.0, 0.3, 0.03], GLASS, shine=0.95))
    b.add(part("RoofRack", "Box", [0, 0.73, 0.2], [0.9, 0.05, 1.1], trim))
    b.add(part("Spare", "Cylinder", [0, 0.28, 1.1], [0.52, 0.07, 0.52], TYRE, rot=[90, 0, 0]))
    b.add(part("SpareHub", "Cylinder", [0, 0.28, 1.15], [0.26, 0.03, 0.26], trim, rot=[90, 0, 0]))
    b.add(part("Bumper", "Box", [0, -0.2, -1.08], [1.2, 0.12, 0.08], "#111111"))
    b.add(part("Grille", "Box", [0, 0.05, -1.06], [0.6, 0.2, 0.03], trim, pattern="Stripes",
               pattern_colour="#111111", pattern_scale=12))
    for sx in (-1, 1):
        b.add(part("Indicator", "Box", [sx * 0.5, 0.22, -0.85], [0.12, 0.06, 0.12], "#ffb703", emissive="#5a3a00"))
        b.add(part("Step", "Box", [sx * 0.6, -0.27, 0.05], [0.1, 0.04, 1.1], "#111111"))
    lights(b, -1.06, 1.06, 0.05, 0.42)
    return model("G_Class", b, four_wheels(0.55, 0.55, -0.7, 0.68, 0.28, 0.28, width=0.26, hub="#555b6e"),
                 exhaust(-0.4, -0.25, 1.08, dark=True))


def cobra():
    blue, white = "#1d4ed8", "#f8f9fa"
    b = Obj("Body")
    b.add(part("Hull", "RoundedBox", [0, -0.1, 0], [0.95, 0.3, 2.2], blue, roundness=0.55, shine=0.9))
    for sx in (-1, 1):
        b.add(part("FenderF", "Sphere", [sx * 0.42, 0.0, -0.62], [0.38, 0.34, 0.8], blue, shine=0.9))
        b.add(part("FenderR", "Sphere", [sx * 0.44, 0.02, 0.62], [0.42, 0.36, 0.85], blue, shine=0.9))
        b.add(cyl_between("SidePipe", (sx * 0.56, -0.22, -0.2), (sx * 0.56, -0.22, 0.7), 0.04, CHROME, shine=1))
    b.add(part("Cockpit", "RoundedBox", [0, 0.06, 0.22], [0.72, 0.08, 0.6], "#111111", roundness=0.4))
    b.add(part("SeatL", "RoundedBox", [-0.17, 0.14, 0.38], [0.26, 0.2, 0.2], "#8b0000", roundness=0.4))
    b.add(part("SeatR", "RoundedBox", [0.17, 0.14, 0.38], [0.26, 0.2, 0.2], "#8b0000", roundness=0.4))
    b.add(part("Windscreen", "Box", [0, 0.17, -0.08], [0.7, 0.18, 0.02], "#bfe9ff", alpha=0.55, rot=[-20, 0, 0],
               shine=1))
    b.add(cyl_between("HoopL", (-0.17, 0.05, 0.52), (-0.17, 0.34, 0.52), 0.025, CHROME))
    b.add(cyl_between("HoopR", (0.17, 0.05, 0.52), (0.17, 0.34, 0.52), 0.025, CHROME))
    b.add(cyl_between("HoopTop", (-0.17, 0.34, 0.52), (0.17, 0.34, 0.52), 0.025, CHROME))
    for x in (-0.09, 0.09):
        b.add(part("StripeHood", "Box", [x, 0.056, -0.7], [0.08, 0.02, 0.8], white, shadows=False))
        b.add(part("StripeTail", "Box", [x, 0.056, 0.86], [0.08, 0.02, 0.45], white, shadows=False))
    b.add(part("Mouth", "Cylinder", [0, -0.1, -1.09], [0.36, 0.02, 0.2], "#111111", rot=[90, 0, 0]))
    lights(b, -1.02, 1.09, 0.02, 0.34)
    return model("Shelby_Cobra", b, four_wheels(0.46, 0.48, -0.66, 0.66, 0.24, 0.26, width=0.24),
                 exhaust(0.56, -0.22, 0.76))


def panzer():
    hull, dark = "#6b705c", "#3f4238"
    b = Obj("Body")
    b.add(part("Hull", "Box", [0, -0.02, 0], [0.92, 0.34, 2.1], hull, pattern="Noise", pattern_colour="#5b604d",
               pattern_scale=4))
    b.add(part("Glacis", "Box", [0, 0.02, -1.02], [0.9, 0.3, 0.22], hull, rot=[35, 0, 0]))
    b.add(part("Deck", "Box", [0, 0.18, 0.45], [0.9, 0.06, 1.0], dark))
    b.add(part("Turret", "RoundedBox", [0, 0.33, 0.1], [0.72, 0.28, 0.8], hull, roundness=0.2,
               pattern="Noise", pattern_colour="#5b604d", pattern_scale=4))
    b.add(part("Cupola", "Cylinder", [0.0, 0.5, 0.3], [0.26, 0.06, 0.26], dark))
    b.add(cyl_between("Gun", (0, 0.34, -0.28), (0, 0.36, -1.55), 0.055, dark))
    b.add(part("Muzzle", "Cylinder", [0, 0.36, -1.55], [0.15, 0.06, 0.15], "#2b2d2a", rot=[90, 0, 0]))
    b.add(cyl_between("Antenna", (0.3, 0.45, 0.42), (0.34, 1.25, 0.6), 0.012, "#222222"))
    b.add(part("Hatch", "Box", [0.2, 0.48, -0.1], [0.2, 0.03, 0.2], dark))

    def track(name, x):
        t = part(name, "RoundedBox", [x, ground() + 0.2, 0], [0.3, 0.4, 2.3], "#2b2b2b", roundness=0.5,
                 pattern="Stripes", pattern_colour="#444444", pattern_scale=6)
        return t

    def road_wheels(name, x):
        g = Obj(name, pos=[x, ground() + 0.16, 0])
        for i in range(5):
            g.add(part("Wheel", "Cylinder", [0, 0, -0.8 + i * 0.4], [0.3, 0.03, 0.3], "#50544a", rot=[0, 0, 90]))
        return g
    tracks = [track("TrackLeft", -0.48), track("TrackRight", 0.48),
              road_wheels("RoadWheelsLeft", -0.64), road_wheels("RoadWheelsRight", 0.64)]
    return model("Panzer_III", b, tracks, exhaust(-0.3, 0.1, 1.08, dark=True))


def lotus():
    green, yellow = "#1f6f3f", "#ffd60a"
    b = Obj("Body")
    b.add(part("Hull", "RoundedBox", [0, -0.06, 0.12], [0.62, 0.3, 1.8], green, roundness=0.45, shine=0.85))
    b.add(part("Nose", "RoundedBox", [0, -0.1, -0.9], [0.5, 0.22, 0.5], green, roundness=0.6, shine=0.85))
    b.add(part("NoseBand", "Box", [0, -0.1, -1.1], [0.46, 0.2, 0.05], yellow))
    b.add(part("Stripe", "Box", [0, 0.095, -0.3], [0.12, 0.02, 1.0], yellow, shadows=False))
    b.add(part("Cockpit", "RoundedBox", [0, 0.08, 0.35], [0.46, 0.06, 0.55], "#111111", roundness=0.4))
    b.add(part("Seat", "RoundedBox", [0, 0.12, 0.55], [0.36, 0.22, 0.16], "#5c3d2e", roundness=0.4))
    b.add(part("Screen", "Box", [0, 0.2, 0.08], [0.44, 0.14, 0.02], "#bfe9ff", alpha=0.5, rot=[-15, 0, 0]))
    b.add(cyl_between("RollBar", (-0.2, 0.1, 0.72), (0.2, 0.1, 0.72), 0.025, CHROME))
    b.add(cyl_between("RollBarL", (-0.2, 0.1, 0.72), (-0.12, 0.42, 0.72), 0.025, CHROME))
    b.add(cyl_between("RollBarR", (0.2, 0.1, 0.72), (0.12, 0.42, 0.72), 0.025, CHROME))
    b.add(cyl_between("RollBarTop", (-0.12, 0.42, 0.72), (0.12, 0.42, 0.72), 0.025, CHROME))
    for sx in (-1, 1):
        # cycle wings over the front wheels, the lamps on stalks between
        b.add(part("Wing", "Sphere", [sx * 0.53, 0.06, -0.66], [0.26, 0.08, 0.52], green, shine=0.85))
        b.add(cyl_between("Stalk", (sx * 0.28, -0.02, -0.78), (sx * 0.34, 0.14, -0.86), 0.02, CHROME))
        b.add(part("Lamp", "Sphere", [sx * 0.35, 0.16, -0.9], [0.14, 0.14, 0.14], LAMP, emissive="#fff1a8"))
        b.add(cyl_between("Axle", (sx * 0.05, -0.26, -0.66), (sx * 0.45, -0.26, -0.66), 0.02, "#333333"))
        b.add(part("Taillight", "Box", [sx * 0.22, -0.02, 1.02], [0.1, 0.06, 0.03], TAIL, emissive="#6b0000"))
    return model("Lotus_Seven", b, four_wheels(0.55, 0.42, -0.66, 0.66, 0.21, 0.25, width=0.18),
                 exhaust(0.33, -0.18, 0.95))


def golf_cart():
    white, canopy = "#f5f5f0", "#2d6a4f"
    b = Obj("Body")
    b.add(part("Hull", "RoundedBox", [0, -0.12, 0], [0.98, 0.28, 1.9], white, roundness=0.4, shine=0.6))
    b.add(part("Cowl", "RoundedBox", [0, 0.05, -0.7], [0.9, 0.3, 0.45], white, roundness=0.5, shine=0.6))
    b.add(part("Floor", "Box", [0, 0.03, -0.2], [0.86, 0.04, 0.5], "#3a3a3a"))
    b.add(part("Seat", "RoundedBox", [0, 0.14, 0.22], [0.86, 0.14, 0.42], "#d4a373", roundness=0.4))
    b.add(part("SeatBack", "RoundedBox", [0, 0.36, 0.45], [0.86, 0.34, 0.1], "#d4a373", roundness=0.4))
    b.add(part("Wheel", "Torus", [-0.2, 0.42, -0.42], [0.26, 0.26, 0.26], "#222222", rot=[60, 0, 0]))
    b.add(cyl_between("Column", (-0.2, 0.08, -0.55), (-0.2, 0.4, -0.44), 0.02, "#222222"))
    for sx in (-1, 1):
        for z in (-0.55, 0.5):
            b.add(cyl_between("Post", (sx * 0.42, 0.1, z), (sx * 0.42, 0.98, z + (0.04 if z > 0 else 0.1)),
                              0.025, "#dddddd"))
    b.add(part("Roof", "RoundedBox", [0, 1.0, 0.0], [1.08, 0.07, 1.5], canopy, roundness=0.5, shine=0.4))
    b.add(part("RoofFringe", "Box", [0, 0.95, -0.76], [1.08, 0.06, 0.04], "#ffffff"))
    bag = Obj("GolfBag", pos=[0.15, 0.28, 0.82], rot=[-15, 0, 0])
    bag.add(part("Bag", "Cylinder", [0, 0, 0], [0.3, 0.26, 0.3], "#c1121f", pattern="Checker",
                 pattern_colour="#003049", pattern_scale=8))
    for i, (dx, dz) in enumerate(((-0.06, 0), (0.06, 0.03), (0, -0.06))):
        bag.add(cyl_between("Club%d" % i, (dx, 0.2, dz), (dx, 0.52, dz), 0.012, "#cccccc"))
        bag.add(part("ClubHead%d" % i, "Box", [dx + 0.03, 0.53, dz], [0.08, 0.04, 0.04], "#aaaaaa"))
    b.add(bag)
    lights(b, -0.92, 0.96, -0.02, 0.3)
    return model("Golf_Cart", b, four_wheels(0.44, 0.44, -0.62, 0.62, 0.2, 0.2, width=0.16),
                 exhaust(-0.3, -0.25, 0.98))


def anadol():
    mustard, cream = "#e09f3e", "#fff3d6"
    b = Obj("Body")
    b.add(part("Hull", "RoundedBox", [0, -0.07, 0], [1.06, 0.34, 2.05], mustard, roundness=0.5, shine=0.8))
    b.add(part("Cabin", "RoundedBox", [0, 0.21, 0.12], [0.9, 0.3, 1.0], mustard, roundness=0.55, shine=0.8))
    b.add(part("Glass", "RoundedBox", [0, 0.22, 0.12], [0.92, 0.2, 0.84], GLASS, roundness=0.55, shine=0.95))
    b.add(part("Roof", "RoundedBox", [0, 0.355, 0.12], [0.8, 0.04, 0.72], cream, roundness=0.5))
    b.add(part("BumperF", "RoundedBox", [0, -0.17, -1.04], [1.04, 0.07, 0.08], CHROME, roundness=0.5, shine=1))
    b.add(part("BumperR", "RoundedBox", [0, -0.17, 1.04], [1.04, 0.07, 0.08], CHROME, roundness=0.5, shine=1))
    b.add(part("Grille", "Box", [0, -0.03, -1.03], [0.46, 0.1, 0.03], "#333333", pattern="Stripes",
               pattern_colour=CHROME, pattern_scale=10))
    for sx in (-1, 1):
        b.add(part("Trim", "Box", [sx * 0.53, 0.0, 0], [0.03, 0.03, 1.9], CHROME, shadows=False))
    lights(b, -1.02, 1.03, -0.02, 0.36)
    return model("Anadol", b, four_wheels(0.48, 0.48, -0.64, 0.64, 0.23, 0.23), exhaust(0.3, -0.24, 1.08))


def murat():
    blue, white = "#8ecae6", "#f8f9fa"
    b = Obj("Body")
    b.add(part("Hull", "Box", [0, -0.06, 0], [1.06, 0.34, 2.16], blue, shine=0.7))
    b.add(part("Cabin", "Box", [0, 0.23, 0.1], [0.98, 0.26, 0.92], blue, shine=0.7))
    b.add(part("Roof", "Box", [0, 0.37, 0.1], [0.96, 0.03, 0.86], white))
    b.add(part("GlassSide", "Box", [0, 0.24, 0.1], [1.0, 0.17, 0.78], GLASS, shine=0.95))
    b.add(part("GlassFront", "Box", [0, 0.24, -0.37], [0.9, 0.18, 0.02], GLASS, rot=[-25, 0, 0], shine=0.95))
    b.add(part("GlassRear", "Box", [0, 0.24, 0.57], [0.9, 0.18, 0.02], GLASS, rot=[25, 0, 0], shine=0.95))
    b.add(part("GrilleBand", "Box", [0, -0.02, -1.085], [1.0, 0.16, 0.03], CHROME, shine=1))
    b.add(part("GrilleMesh", "Box", [0, -0.02, -1.1], [0.5, 0.1, 0.02], "#333333", pattern="Stripes",
               pattern_colour="#999999", pattern_scale=14))
    b.add(part("BumperF", "Box", [0, -0.19, -1.1], [1.08, 0.06, 0.06], CHROME, shine=1))
    b.add(part("BumperR", "Box", [0, -0.19, 1.1], [1.08, 0.06, 0.06], CHROME, shine=1))
    for sx in (-1, 1):
        b.add(part("SideLine", "Box", [sx * 0.535, -0.02, 0], [0.02, 0.03, 2.0], white, shadows=False))
    lights(b, -1.1, 1.09, -0.02, 0.36, round_=False)
    return model("Murat_124", b, four_wheels(0.49, 0.49, -0.7, 0.68, 0.23, 0.23), exhaust(-0.32, -0.24, 1.14))


BUILDERS = [mustang, g_class, cobra, panzer, lotus, golf_cart, anadol, murat]


def cars(car_controller_fields):
    """The car object: the body that drives, its sounds and its eight models.
    Parked (kinematic) until the start tap."""
    root = Obj("Cars", pos=list(G.car_start()), components=[
        car_controller_fields,
        comp("Rigidbody", mass=L.CAR_MASS, drag=L.CAR_DRAG, angularDrag=5.0, isKinematic=True,
             continuousCollision=True, freezeRotation=[True, True, True]),
        box_collider(list(L.CAR_SIZE), friction=0.0),
        # The panzer's breaker: as long as the car, wide enough to reach the
        # block towers from anywhere on the track, switched on only while the
        # panzer drives.
        box_collider([L.BREAKER_W, L.CAR_SIZE[1], L.CAR_SIZE[2]], trigger=True, enabled=False),
        comp("AudioSource", clip="engine_hum", volume=0.45, loop=True, playOnAwake=True),
    ])
    for b in BUILDERS:
        root.add(b())
    assert [c.name for c in root.children] == CAR_ORDER
    return root
