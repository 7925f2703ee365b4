"""The launch: rails that keep the car on the track, the slow area, the toy
block towers the car smashes, and the effects of the drive."""
from .core import Obj, comp, part, box_collider, audio, particles
from . import game as G, layout as L


def colliders():
    """Side rails of the track. The round controller moves this object to
    (34, 16, 82) whenever it is switched on, so the rails are laid out
    relative to that point."""
    ox, oy, oz = G.colliders_at()
    z0, z1 = L.TABLE_Z[0] + 2, L.TABLE_Z[1] - 2
    cz = (z0 + z1) / 2 - oz
    length = z1 - z0
    rail_y = L.TRACK_TOP_Y + L.RAIL_H / 2 - oy
    root = Obj("Colliders", pos=list(G.colliders_at()))
    for name, x in (("RailLeft", L.TRACK_X[0] - 0.5), ("RailRight", L.TRACK_X[1] + 0.5)):
        r = Obj(name, pos=[x - ox, rail_y, cz], components=[box_collider([1.0, L.RAIL_H, length], friction=0.0)])
        r.add(part("Kerb", "Box", [0, 0, 0], [1.0, L.RAIL_H, length], "#ffffff", pattern="Stripes",
                   pattern_colour="#e63946", pattern_scale=0.5, shine=0.6))
        root.add(r)
    return root


def slow_area():
    s0, s1 = L.SLOW_Z
    cx = (L.TRACK_X[0] + L.TRACK_X[1]) / 2
    post = (L.TRACK_X[1] - L.TRACK_X[0]) / 2 + 1.5
    # wider than the track, so that the panzer's wide breaker box is inside it
    # whenever the body is (see layout.py)
    return Obj("SlowArea", tag="SlowArea", pos=[cx, L.TRACK_TOP_Y + 3, (s0 + s1) / 2],
               components=[box_collider([L.SLOW_W, 8, s0 - s1], trigger=True)],
               children=[part("Arch", "Box", [0, 6, s0 - (s0 + s1) / 2], [2 * post + 0.5, 0.8, 0.8], "#3fa9f5",
                              emissive="#1d5d8f"),
                         part("PostL", "Cylinder", [-post, 1.5, s0 - (s0 + s1) / 2], [0.5, 4.5, 0.5], "#ffffff"),
                         part("PostR", "Cylinder", [post, 1.5, s0 - (s0 + s1) / 2], [0.5, 4.5, 0.5], "#ffffff"),
                         part("Flag", "Box", [0, 6, s0 - (s0 + s1) / 2], [6, 2.0, 0.2], "#8fd3ff",
                              pattern="Checker", pattern_colour="#ffffff", pattern_scale=1.0)])


BLOCK_COLOURS = [("#e63946", "#f1faee", "#457b9d"), ("#ffb703", "#219ebc", "#fb8500")]


def car_breakable(i, x, z):
    """A tower of toy blocks on the track. Child 0 is the intact tower; its
    two sounds are chosen at random when the car smashes through."""
    a, b, c = BLOCK_COLOURS[i % 2]
    base = L.TRACK_TOP_Y - L.BREAKABLE_Y
    look = Obj("Tower", pos=[0, base, 0])
    look.add(part("Block0", "RoundedBox", [0, 0.45, 0], [1.6, 0.9, 0.9], a, roundness=0.2))
    look.add(part("Block1", "RoundedBox", [0.1, 1.35, 0], [1.2, 0.9, 0.9], b, roundness=0.2, rot=[0, 15, 0]))
    look.add(part("Block2", "RoundedBox", [0, 2.25, 0], [0.9, 0.9, 0.9], c, roundness=0.2, rot=[0, -10, 0]))
    look.add(part("Ball", "Sphere", [0, 3.0, 0], [0.7, 0.7, 0.7], "#ffd166"))
    return Obj("BreakableCar%d" % (i + 1), tag="BreakableCar", pos=[x, L.BREAKABLE_Y, z],
               components=[box_collider([3.2, 4.0, 1.6], center=[0, base + 1.6, 0], trigger=True),
                           audio("break", volume=0.9), audio("glass", volume=0.8, pitch=1.15)],
               children=[look])


def car_breakables():
    g = Obj("BreakablesCar")
    g.add(car_breakable(0, 36.0, 70.0))
    g.add(car_breakable(1, 37.0, 68.0))
    return g


def drive_effects():
    """Effects the car looks up by name, parked where they are first needed."""
    return [
        Obj("PE_CarBrokenGlass", pos=list(G.car_start()),
            components=[particles("Glass", burst=40, lifetime=1.1, speed=9, size=0.35, gravity=20,
                                  start="#dff6ff", end=("#9ad0ec", 0.0))]),
        Obj("Breakable", pos=[36, 14, 70],
            components=[particles("Burst", burst=30, lifetime=0.9, speed=8, size=0.45, gravity=18,
                                  start="#ffd166", end=("#e63946", 0.0))]),
        Obj("PanzerShot", pos=[36, 14, 70],
            components=[particles("Flame", burst=18, lifetime=0.35, speed=6, size=0.9,
                                  start="#fff3b0", end=("#ff7b00", 0.0))]),
    ]
