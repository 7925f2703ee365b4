"""Cameras and the effects the hero and the round controller look up."""
from .core import Obj, comp, part, particles, audio
from . import layout as L

# What each of the "PE" children is played for (index: occasion).
PE_CHILDREN = [
    ("PE_WallDust", "Smoke", dict(burst=26, lifetime=1.0, speed=5, size=1.6, gravity=-1,
                                  start=("#e9dcc9", 0.9), end=("#e9dcc9", 0.0))),         # 0 the cross wall
    ("PE_Sparks", "Sparkle", dict(burst=24, lifetime=0.6, speed=9, size=0.5,
                                  start="#fff3b0", end=("#ffb703", 0.0))),               # 1 lamp, wasp, pin
    ("PE_LandDust", "Smoke", dict(burst=30, lifetime=1.2, speed=4, size=1.8, gravity=-0.5,
                                  start=("#d6c2a8", 0.9), end=("#d6c2a8", 0.0))),        # 2 floor landing
    ("PE_GoldSparkle", "Sparkle", dict(burst=30, lifetime=0.7, speed=6, size=0.6,
                                       start="#ffe066", end=("#ffc300", 0.0))),          # 3 gold coin
    ("PE_Confetti", "Burst", dict(burst=40, lifetime=1.2, speed=8, size=0.5, gravity=10,
                                  start="#ff006e", end=("#3a86ff", 0.0))),               # 4
    ("PE_Stars", "Sparkle", dict(burst=20, lifetime=0.8, speed=5, size=0.8,
                                 start="#ffffff", end=("#ffd60a", 0.0))),                # 5
    ("PE_ScoreBurst", "Burst", dict(burst=60, lifetime=1.3, speed=12, size=0.7, gravity=12,
                                    start="#ffd60a", end=("#ff006e", 0.0))),             # 6 basket hit
    ("PE_WebBurst", "Burst", dict(burst=30, lifetime=0.9, speed=6, size=0.5,
                                  start="#f8f9fa", end=("#adb5bd", 0.0))),               # 7 spider web
    ("PE_LifeHearts", "Sparkle", dict(burst=24, lifetime=1.0, speed=5, size=0.8, gravity=-3,
                                      start="#ff4d6d", end=("#ffccd5", 0.0))),           # 8 extra life
    ("PE_CeilingDust", "Smoke", dict(burst=22, lifetime=1.0, speed=4, size=1.4, gravity=6,
                                     start=("#fbf5ea", 0.9), end=("#fbf5ea", 0.0))),     # 9 ceiling
    ("PE_BreakShards", "Burst", dict(burst=40, lifetime=0.9, speed=10, size=0.45, gravity=20,
                                     start="#ff006e", end=("#ffbe0b", 0.0))),            # 10 breakable
    ("PE_Spare", "Burst", dict(burst=20, lifetime=0.8, speed=6, size=0.5,
                               start="#ffffff", end=("#ffffff", 0.0))),                  # 11
    ("PE_Spare2", "Sparkle", dict(burst=20, lifetime=0.8, speed=6, size=0.5,
                                  start="#ffffff", end=("#ffffff", 0.0))),               # 12
    ("PE_Puff", "Puff", dict(burst=24, lifetime=0.8, speed=3, size=2.2,
                             start=("#ffffff", 0.95), end=("#ffffff", 0.0))),            # 13 a figure vanishing
]


def pe_group():
    g = Obj("PE", tag="PE", pos=[36, 20, -60])
    for name, look, kw in PE_CHILDREN:
        g.add(Obj(name, components=[particles(look, **kw)]))
    assert len(g.children) == 14
    return g


def hero_effects(cam3_pos):
    """Found by name when the hero controller is created (so active here)."""
    nozzle = Obj("jetPackNozzle", pos=[36, 20, 80], components=[
        audio("jetpack", volume=0.8, loop=True),
        particles("Flame", loop=True, play_on_awake=True, rate=60, burst=0, lifetime=0.35, speed=6, size=0.6,
                  start="#fff3b0", end=("#ff5400", 0.0))])
    for sx in (-1, 1):
        nozzle.add(part("Can", "Capsule", [sx * 0.35, 0.2, 0.25], [0.5, 0.5, 0.5], "#2a9d8f", shine=0.8))
        nozzle.add(part("Jet", "Cone", [sx * 0.35, -0.5, 0.25], [0.4, 0.7, 0.4], "#ffd166", rot=[180, 0, 0],
                        emissive="#ff7b00", shadows=False))
    rocket = Obj("RocketEffect", pos=[36, 20, 80], components=[
        particles("Trail", loop=True, rate=80, burst=0, lifetime=0.6, speed=2, size=0.9,
                  start="#ffd166", end=("#ef233c", 0.0))])
    side = Obj("sideParticles", pos=[36, 20, 80])
    side.add(Obj("RightPuff", pos=[0.9, 0, 0], components=[particles("Trail", burst=8, lifetime=0.4, speed=3,
                                                                     size=0.5, start=("#ffffff", 0.8),
                                                                     end=("#ffffff", 0.0))]))
    side.add(Obj("LeftPuff", pos=[-0.9, 0, 0], components=[particles("Trail", burst=8, lifetime=0.4, speed=3,
                                                                     size=0.5, start=("#ffffff", 0.8),
                                                                     end=("#ffffff", 0.0))]))
    # It becomes the follow camera's child, keeping this place relative to
    # the camera's load-time pose (no turn): 6 along the camera's +z, its
    # viewing direction.
    speed = Obj("Speedlines", pos=[cam3_pos[0], cam3_pos[1], cam3_pos[2] + 6], components=[
        particles("SpeedLines", loop=True, play_on_awake=True, rate=40, burst=0, lifetime=0.4, speed=30, size=0.08,
                  start=("#ffffff", 0.7), end=("#ffffff", 0.0), world=False),
        # A fresh turn about the view axis at every throw: the streaks never
        # come in the same pattern twice.
        comp("randomParticleRotation", x=False, y=False, z=True)])
    return [nozzle, rocket, side, speed]


CAM3_POS = (36.0, 22.0, 60.0)


def cameras():
    """cam0/cam1 show the level while the car gets ready (the round
    controller places and aims them), cam2 follows the car, cam3 the flying
    hero and cam4 takes over near the shelves."""
    return [
        Obj("cam0", pos=[36, 70, 68], components=[comp("VirtualCamera", priority=10, fieldOfView=55,
                                                       followDamping=0)]),
        Obj("cam1", pos=[36, 31, 87], components=[comp("VirtualCamera", priority=11, fieldOfView=55,
                                                       followDamping=0)]),
        Obj("cam2", active=False, pos=[36, 15.2, 93.5],
            components=[comp("VirtualCamera", priority=20, follow="/Cars", lookAt="/Cars", followOffset=[0, 1.5, 2],
                             followDamping=0.08, fieldOfView=68, nearClip=0.05)]),
        Obj("cam3", active=False, pos=list(CAM3_POS),
            components=[comp("VirtualCamera", priority=30, followOffset=[0, 4, 11], followDamping=0.2,
                             fieldOfView=62)]),
        Obj("cam4", active=False, pos=[36, 30, -90],
            components=[comp("VirtualCamera", priority=30, followOffset=[0, 3, 8.5], followDamping=0.25,
                             fieldOfView=58)]),
    ]
