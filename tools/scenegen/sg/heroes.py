"""The twelve rag-doll heroes (assets/prefabs/<Name>.json) and the hero object.

Every body has the same six jointed parts, children 0 to 5: pelvis (what the
cameras follow), torso (child 1: it takes every push and carries the impact
handling), head, left arm, right arm and legs (hinged at the hip, like a toy
figure's). What makes a character is drawn on top: colours and accessories
on each part. The figures face +z, towards the camera that follows them.
"""
import math

from .core import Obj, comp, part, cyl_between, box_collider, sphere_collider, capsule_collider
from . import layout as L

HERO_ORDER = ["Werewolf", "Medusa", "Minotaur", "Asimo", "Legoman", "Knight", "Pirate", "Voodoo", "Ra",
              "Scarecrow", "Janissary", "Oilwrestler"]

# Skeleton, in the body's axes (the origin is the middle of the pelvis).
PELVIS = (0.0, 0.0, 0.0)
TORSO = (0.0, 0.62, 0.0)
HEAD = (0.0, 1.3, 0.0)
ARM_L = (-0.54, 0.58, 0.0)
ARM_R = (0.54, 0.58, 0.0)
LEGS = (0.0, -0.62, 0.0)
HEAD_R = 0.3


class Look:
    """Colours of the basic figure; accessories are added per character."""

    def __init__(self, skin, shirt, pants, shoes, sleeves=None, hands=None, pattern=None, head_kind="Sphere",
                 torso_kind="RoundedBox", leg_kind="Capsule", shine=0.35):
        self.skin, self.shirt, self.pants, self.shoes = skin, shirt, pants, shoes
        self.sleeves = sleeves or shirt
        self.hands = hands or skin
        self.pattern = pattern or {}
        self.head_kind, self.torso_kind, self.leg_kind = head_kind, torso_kind, leg_kind
        self.shine = shine


def _pat(look, key):
    p = look.pattern.get(key)
    if not p:
        return {}
    return {"pattern": p[0], "pattern_colour": p[1], "pattern_scale": p[2]}


def base_parts(look, skip=()):
    """The plain toy figure. Returns {part: [visual objects]}."""
    s = look.shine
    v = {k: [] for k in ("Pelvis", "Torso", "Head", "ArmL", "ArmR", "Legs")}
    if "hips" not in skip:
        v["Pelvis"].append(part("Hips", "RoundedBox", [0, 0, 0], [0.72, 0.36, 0.44], look.pants, roundness=0.3,
                                shine=s, **_pat(look, "pants")))
    if "chest" not in skip:
        v["Torso"].append(part("Chest", look.torso_kind, [0, 0, 0], [0.8, 0.8, 0.48], look.shirt, roundness=0.3,
                               shine=s, **_pat(look, "shirt")))
    if "neck" not in skip:
        v["Torso"].append(part("Neck", "Cylinder", [0, 0.44, 0], [0.22, 0.08, 0.22], look.skin, shine=s,
                               **_pat(look, "skin")))
    if "head" not in skip:
        v["Head"].append(part("Skull", look.head_kind, [0, 0, 0], [0.6, 0.6, 0.6] if look.head_kind != "Cylinder"
                              else [0.6, 0.3, 0.6], look.skin, roundness=0.3, shine=s, **_pat(look, "skin")))
    if "eyes" not in skip:
        for sx in (-1, 1):
            v["Head"].append(part("Eye", "Sphere", [sx * 0.11, 0.05, 0.26], [0.1, 0.12, 0.06], "#111111",
                                  shadows=False))
    for name in ("ArmL", "ArmR"):
        if "arms" not in skip:
            v[name].append(part("Sleeve", "Capsule", [0, 0.05, 0], [0.26, 0.36, 0.26], look.sleeves, shine=s,
                                **_pat(look, "sleeves")))
        if "hands" not in skip:
            v[name].append(part("Hand", "Sphere", [0, -0.38, 0], [0.22, 0.22, 0.22], look.hands, shine=s))
    if "legs" not in skip:
        for sx in (-1, 1):
            v["Legs"].append(part("Leg", look.leg_kind, [sx * 0.18, 0.02, 0], [0.27, 0.4, 0.27], look.pants,
                                  roundness=0.3, shine=s, **_pat(look, "pants")))
    if "shoes" not in skip:
        for sx in (-1, 1):
            v["Legs"].append(part("Shoe", "RoundedBox", [sx * 0.18, -0.42, 0.06], [0.26, 0.14, 0.38], look.shoes,
                                  roundness=0.4, shine=s))
    return v


# --------------------------------------------------------------------------
# The characters


def werewolf():
    fur = "#6d5a4b"
    look = Look(fur, fur, "#5a3d7a", "#3b2f26", hands="#5b4a3d",
                pattern={"skin": ("Noise", "#4a3b30", 6), "shirt": ("Noise", "#4a3b30", 6),
                         "sleeves": ("Noise", "#4a3b30", 6)})
    v = base_parts(look, skip=("eyes", "shoes"))
    h = v["Head"]
    h.append(part("Snout", "RoundedBox", [0, -0.08, 0.3], [0.3, 0.22, 0.34], "#7d6a5a", roundness=0.4))
    h.append(part("Nose", "Sphere", [0, -0.02, 0.48], [0.1, 0.08, 0.08], "#111111"))
    for sx in (-1, 1):
        h.append(part("Ear", "Cone", [sx * 0.17, 0.33, -0.02], [0.16, 0.28, 0.1], fur, rot=[0, 0, -sx * 14]))
        h.append(part("EarInner", "Cone", [sx * 0.17, 0.31, 0.03], [0.08, 0.18, 0.04], "#d4a5a5",
                      rot=[0, 0, -sx * 14], shadows=False))
        h.append(part("Eye", "Sphere", [sx * 0.12, 0.08, 0.24], [0.1, 0.07, 0.06], "#ffd000", emissive="#a07c00",
                      shadows=False))
        h.append(part("Fang", "Cone", [sx * 0.07, -0.2, 0.42], [0.04, 0.08, 0.04], "#ffffff", rot=[180, 0, 0],
                      shadows=False))
    v["Torso"].append(part("ChestFur", "Sphere", [0, 0.08, 0.2], [0.5, 0.5, 0.2], "#a08c7a",
                           pattern="Noise", pattern_colour="#6d5a4b", pattern_scale=8))
    v["Pelvis"].append(part("Tail", "Capsule", [0, 0.05, -0.42], [0.2, 0.32, 0.2], fur, rot=[-55, 0, 0],
                            pattern="Noise", pattern_colour="#4a3b30", pattern_scale=6))
    v["Pelvis"].append(part("RippedHem", "Box", [0, -0.2, 0], [0.74, 0.06, 0.46], "#46305f"))
    for arm in ("ArmL", "ArmR"):
        for i in (-1, 0, 1):
            v[arm].append(part("Claw", "Cone", [i * 0.06, -0.52, 0.06], [0.04, 0.1, 0.04], "#f1f1f1",
                               rot=[180, 0, 0], shadows=False))
    for sx in (-1, 1):
        v["Legs"].append(part("Paw", "RoundedBox", [sx * 0.18, -0.42, 0.08], [0.28, 0.14, 0.4], "#4a3b30",
                              roundness=0.5))
    return look, v


def medusa():
    skin = "#8fbf7f"
    look = Look(skin, "#f2e8cf", "#3a7d44", "#3a7d44")
    v = base_parts(look, skip=("legs", "shoes", "hips", "eyes"))
    h = v["Head"]
    for sx in (-1, 1):
        h.append(part("Eye", "Sphere", [sx * 0.11, 0.05, 0.26], [0.11, 0.11, 0.06], "#ffe14d", emissive="#8a6d00",
                      shadows=False))
    snake = "#2f7a3a"
    for i in range(9):
        a = -80 + i * 20
        x = 0.22 * math.sin(math.radians(a))
        z = 0.22 * math.cos(math.radians(a)) - 0.1
        base = (x, 0.16, z)
        tip = (x * 2.2, 0.45 + 0.05 * (i % 2), z * 1.6 - 0.05)
        h.append(cyl_between("Snake%d" % i, base, tip, 0.045, snake, pattern="Dots", pattern_colour="#c7e59b",
                             pattern_scale=12))
        h.append(part("SnakeHead%d" % i, "Sphere", list(tip), [0.1, 0.08, 0.12], snake))
    v["Torso"].append(part("Sash", "Box", [0, 0.05, 0.245], [0.16, 0.82, 0.02], "#d4a017", rot=[0, 0, 30],
                           shadows=False))
    v["Torso"].append(part("Belt", "Box", [0, -0.32, 0], [0.82, 0.08, 0.5], "#d4a017", shine=0.9))
    v["Pelvis"].append(part("Coil", "Torus", [0, 0.0, 0], [0.8, 0.6, 0.8], snake, pattern="Dots",
                            pattern_colour="#c7e59b", pattern_scale=10))
    # a snake's tail instead of legs
    v["Legs"].append(part("Tail", "Cone", [0, 0.05, 0], [0.5, 0.55, 0.4], snake, rot=[180, 0, 0], pattern="Dots",
                          pattern_colour="#c7e59b", pattern_scale=10))
    v["Legs"].append(part("TailTip", "Cone", [0, -0.55, 0.12], [0.16, 0.3, 0.16], snake, rot=[145, 0, 0]))
    for arm in ("ArmL", "ArmR"):
        v[arm].append(part("Bangle", "Torus", [0, -0.2, 0], [0.3, 0.3, 0.3], "#d4a017", shine=0.95))
    return look, v


def minotaur():
    fur = "#7f5539"
    look = Look(fur, fur, "#9d0208", "#2b2118", pattern={"skin": ("Noise", "#5e3b22", 6),
                                                        "shirt": ("Noise", "#5e3b22", 6)})
    v = base_parts(look, skip=("eyes", "legs", "shoes"))
    h = v["Head"]
    h.append(part("Muzzle", "RoundedBox", [0, -0.12, 0.26], [0.38, 0.26, 0.22], "#b08968", roundness=0.5))
    for sx in (-1, 1):
        h.append(part("Nostril", "Sphere", [sx * 0.08, -0.12, 0.37], [0.06, 0.06, 0.03], "#3b2418", shadows=False))
        h.append(part("Eye", "Sphere", [sx * 0.15, 0.1, 0.23], [0.08, 0.08, 0.05], "#e63946", emissive="#5a0000",
                      shadows=False))
        h.append(cyl_between("HornBase", (sx * 0.22, 0.14, 0), (sx * 0.5, 0.2, 0), 0.06, "#f1e3c6"))
        h.append(part("HornTip", "Cone", [sx * 0.56, 0.32, 0], [0.12, 0.26, 0.12], "#f1e3c6", rot=[0, 0, -sx * 20]))
        h.append(part("Ear", "Sphere", [sx * 0.3, 0.02, -0.05], [0.16, 0.08, 0.1], fur))
    h.append(part("NoseRing", "Torus", [0, -0.25, 0.37], [0.14, 0.14, 0.14], "#ffd166", rot=[90, 0, 0], shine=1))
    v["Torso"].append(part("Pecs", "RoundedBox", [0, 0.12, 0.2], [0.7, 0.34, 0.14], "#8d6346", roundness=0.5))
    v["Pelvis"].append(part("Loincloth", "Box", [0, -0.26, 0.2], [0.36, 0.32, 0.05], "#9d0208"))
    for sx in (-1, 1):
        v["Legs"].append(part("Leg", "Capsule", [sx * 0.18, 0.02, 0], [0.3, 0.4, 0.3], fur, pattern="Noise",
                              pattern_colour="#5e3b22", pattern_scale=6))
        v["Legs"].append(part("Hoof", "Cylinder", [sx * 0.18, -0.42, 0.02], [0.28, 0.08, 0.3], "#2b2118"))
    for arm in ("ArmL", "ArmR"):
        v[arm].append(part("Cuff", "Torus", [0, -0.24, 0], [0.3, 0.3, 0.3], "#8d99ae", shine=0.9))
    return look, v


def asimo():
    white, dark = "#f1f3f5", "#1c1f24"
    look = Look(white, white, white, "#d7dce2", hands="#c4c9cf", shine=0.8)
    v = base_parts(look, skip=("eyes",))
    h = v["Head"]
    h.append(part("Visor", "RoundedBox", [0, 0.02, 0.17], [0.5, 0.3, 0.3], dark, roundness=0.5, shine=1))
    h.append(part("VisorGlint", "Sphere", [0.1, 0.08, 0.32], [0.08, 0.05, 0.02], "#7fc8ff", emissive="#2a6fa8",
                  shadows=False))
    for sx in (-1, 1):
        h.append(part("EarDisc", "Cylinder", [sx * 0.31, 0.0, 0], [0.2, 0.04, 0.2], "#9aa3ad", rot=[0, 0, 90]))
    v["Torso"].append(part("ChestLight", "Cylinder", [0, 0.12, 0.25], [0.16, 0.02, 0.16], "#4cc9f0", rot=[90, 0, 0],
                           emissive="#1a7fa3", shadows=False))
    v["Torso"].append(part("Backpack", "RoundedBox", [0, 0.02, -0.34], [0.62, 0.62, 0.22], "#dde2e7",
                           roundness=0.4, shine=0.8))
    v["Torso"].append(part("Panel", "Box", [0, -0.18, 0.245], [0.4, 0.16, 0.02], "#9aa3ad", shadows=False))
    v["Pelvis"].append(part("Belt", "Box", [0, 0.1, 0], [0.74, 0.1, 0.46], "#9aa3ad"))
    for arm in ("ArmL", "ArmR"):
        v[arm].append(part("Elbow", "Sphere", [0, -0.05, 0], [0.3, 0.16, 0.3], "#9aa3ad", shine=0.9))
    for sx in (-1, 1):
        v["Legs"].append(part("Knee", "Sphere", [sx * 0.18, 0.0, 0.02], [0.3, 0.16, 0.3], "#9aa3ad", shine=0.9))
    return look, v


def legoman():
    yellow, red, blue = "#ffd500", "#d00000", "#0055bf"
    look = Look(yellow, red, blue, blue, head_kind="Cylinder", torso_kind="Box", leg_kind="Box", shine=0.7)
    v = base_parts(look, skip=("hands", "arms"))
    h = v["Head"]
    h.append(part("Stud", "Cylinder", [0, 0.36, 0], [0.3, 0.07, 0.3], yellow, shine=0.7))
    h.append(part("Smile", "Torus", [0, -0.07, 0.29], [0.22, 0.22, 0.08], "#111111", rot=[90, 0, 0],
                  shadows=False))
    v["Torso"].append(part("Shoulders", "Box", [0, 0.34, 0], [0.86, 0.14, 0.48], red, shine=0.7))
    for arm in ("ArmL", "ArmR"):
        v[arm].append(part("Arm", "Box", [0, 0.05, 0], [0.24, 0.74, 0.26], red, shine=0.7))
        v[arm].append(part("Clamp", "Torus", [0, -0.44, 0.02], [0.24, 0.24, 0.24], yellow, rot=[0, 0, 90],
                           shine=0.7))
    v["Pelvis"].append(part("HipBlock", "Box", [0, 0.02, 0], [0.76, 0.38, 0.46], blue, shine=0.7))
    return look, v


def knight():
    steel, plume, tabard = "#c0c7d0", "#e63946", "#1d3557"
    look = Look(steel, steel, steel, "#8d99ae", hands="#8d99ae", shine=0.95)
    v = base_parts(look, skip=("eyes",))
    h = v["Head"]
    h.append(part("Helm", "Cylinder", [0, 0.02, 0], [0.66, 0.34, 0.66], steel, shine=0.95))
    h.append(part("HelmTop", "Sphere", [0, 0.3, 0], [0.62, 0.3, 0.62], steel, shine=0.95))
    h.append(part("Slit", "Box", [0, 0.06, 0.33], [0.42, 0.06, 0.02], "#111111", shadows=False))
    h.append(part("Breaths", "Box", [0, -0.1, 0.33], [0.2, 0.14, 0.02], "#2b2b2b", pattern="Stripes",
                  pattern_colour=steel, pattern_scale=20, shadows=False))
    for i in range(3):
        h.append(part("Plume%d" % i, "Capsule", [0, 0.52 + i * 0.04, -0.1 - i * 0.12], [0.14, 0.16, 0.14], plume,
                      rot=[-30 - i * 20, 0, 0]))
    v["Torso"].append(part("Tabard", "Box", [0, -0.1, 0.25], [0.6, 0.9, 0.03], tabard))
    v["Torso"].append(part("CrossV", "Box", [0, 0.0, 0.27], [0.1, 0.5, 0.02], "#f1faee", shadows=False))
    v["Torso"].append(part("CrossH", "Box", [0, 0.08, 0.27], [0.36, 0.1, 0.02], "#f1faee", shadows=False))
    for sx in (-1, 1):
        v["Torso"].append(part("Pauldron", "Sphere", [sx * 0.45, 0.32, 0], [0.34, 0.26, 0.4], steel, shine=0.95))
    shield = part("Shield", "RoundedBox", [-0.18, -0.05, 0.05], [0.08, 0.7, 0.55], "#9d0208", roundness=0.3)
    shield.add(part("Band", "Box", [-0.6, 0, 0], [0.2, 1.0, 0.2], "#ffd166", shadows=False))
    v["ArmL"].append(shield)
    v["ArmR"].append(cyl_between("Sword", (0.02, -0.36, 0.05), (0.02, -0.36, 0.75), 0.03, "#e9ecef", shine=1))
    v["ArmR"].append(part("Guard", "Box", [0.02, -0.36, 0.08], [0.28, 0.05, 0.05], "#ffd166"))
    return look, v


def pirate():
    skin = "#e0ac69"
    look = Look(skin, "#f8f9fa", "#6b4226", "#1a1a1a", sleeves="#f8f9fa",
                pattern={"shirt": ("Stripes", "#c1121f", 6), "sleeves": ("Stripes", "#c1121f", 6)})
    v = base_parts(look, skip=("eyes", "legs", "shoes", "hands"))
    h = v["Head"]
    h.append(part("Brim", "Cylinder", [0, 0.24, 0], [0.86, 0.03, 0.7], "#1a1a1a"))
    h.append(part("Crown", "Cylinder", [0, 0.36, 0], [0.5, 0.12, 0.5], "#1a1a1a"))
    for sx in (-1, 1):
        h.append(part("Corner", "Cone", [sx * 0.38, 0.3, 0.1], [0.16, 0.2, 0.16], "#1a1a1a", rot=[0, 0, sx * 60]))
    h.append(part("Skull", "Sphere", [0, 0.36, 0.26], [0.1, 0.1, 0.02], "#ffffff", shadows=False))
    h.append(part("Eye", "Sphere", [-0.11, 0.05, 0.26], [0.1, 0.12, 0.06], "#111111", shadows=False))
    h.append(part("Patch", "Cylinder", [0.11, 0.05, 0.27], [0.14, 0.02, 0.14], "#111111", rot=[90, 0, 0]))
    h.append(part("Strap", "Box", [0, 0.12, 0.02], [0.62, 0.03, 0.6], "#111111", rot=[0, 0, -25]))
    h.append(part("Beard", "RoundedBox", [0, -0.2, 0.2], [0.4, 0.22, 0.2], "#5c3317", roundness=0.5))
    v["Torso"].append(part("Vest", "Box", [0, 0, 0], [0.84, 0.8, 0.44], "#3d2b1f"))
    v["Torso"].append(part("Belt", "Box", [0, -0.34, 0], [0.84, 0.1, 0.52], "#111111"))
    v["Torso"].append(part("Buckle", "Box", [0, -0.34, 0.27], [0.14, 0.1, 0.02], "#ffd166", shine=1))
    v["ArmL"].append(part("Hand", "Sphere", [0, -0.38, 0], [0.22, 0.22, 0.22], skin))
    v["ArmR"].append(part("Hook", "Torus", [0, -0.44, 0.05], [0.2, 0.2, 0.2], "#ced4da", rot=[0, 0, 90], shine=1))
    v["ArmR"].append(part("Cuff", "Cylinder", [0, -0.3, 0], [0.22, 0.04, 0.22], "#6b4226"))
    v["Legs"].append(part("Leg", "Capsule", [-0.18, 0.02, 0], [0.27, 0.4, 0.27], "#6b4226"))
    v["Legs"].append(part("Boot", "RoundedBox", [-0.18, -0.4, 0.06], [0.28, 0.2, 0.4], "#1a1a1a", roundness=0.4))
    v["Legs"].append(part("Thigh", "Capsule", [0.18, 0.2, 0], [0.27, 0.2, 0.27], "#6b4226"))
    v["Legs"].append(part("PegLeg", "Cylinder", [0.18, -0.25, 0], [0.12, 0.25, 0.12], "#a47148",
                          pattern="WoodGrain", pattern_colour="#7f5539", pattern_scale=6))
    return look, v


def voodoo():
    burlap = "#c2a878"
    pat = ("Noise", "#9c8458", 10)
    look = Look(burlap, burlap, burlap, burlap, pattern={"skin": pat, "shirt": pat, "pants": pat, "sleeves": pat})
    v = base_parts(look, skip=("eyes", "shoes"))
    h = v["Head"]
    h.append(part("ButtonL", "Cylinder", [-0.12, 0.06, 0.28], [0.15, 0.02, 0.15], "#e63946", rot=[90, 0, 0]))
    h.append(part("ButtonR", "Cylinder", [0.12, 0.06, 0.28], [0.13, 0.02, 0.13], "#457b9d", rot=[90, 0, 0]))
    h.append(part("Mouth", "Box", [0, -0.13, 0.28], [0.3, 0.03, 0.02], "#3d2b1f", shadows=False))
    for i in range(4):
        h.append(part("Stitch%d" % i, "Box", [-0.12 + i * 0.08, -0.13, 0.29], [0.015, 0.09, 0.02], "#3d2b1f",
                      shadows=False))
    for i, (a, b, c) in enumerate([((0.1, 0.2, 0.1), (0.32, 0.52, 0.16), "#e63946"),
                                   ((-0.2, 0.15, 0.0), (-0.5, 0.4, 0.05), "#ffd166"),
                                   ((0.0, 0.25, -0.1), (0.05, 0.62, -0.3), "#4cc9f0")]):
        h.append(cyl_between("Pin%d" % i, a, b, 0.015, "#dee2e6", shine=1))
        h.append(part("PinHead%d" % i, "Sphere", list(b), [0.09, 0.09, 0.09], c, shine=0.8))
    t = v["Torso"]
    t.append(part("Patch", "Box", [0.16, 0.12, 0.245], [0.22, 0.22, 0.02], "#e76f51", rot=[0, 0, 12],
                  pattern="Checker", pattern_colour="#f4a261", pattern_scale=12))
    t.append(part("HeartPin", "Sphere", [-0.15, 0.15, 0.25], [0.1, 0.1, 0.06], "#d00000"))
    t.append(cyl_between("Pin3", (-0.15, 0.15, 0.26), (-0.3, 0.35, 0.6), 0.015, "#dee2e6"))
    t.append(part("SeamV", "Box", [0, 0, 0.245], [0.02, 0.8, 0.02], "#3d2b1f", shadows=False))
    for i in range(5):
        t.append(part("SeamX%d" % i, "Box", [0, -0.3 + i * 0.15, 0.25], [0.09, 0.015, 0.02], "#3d2b1f",
                      shadows=False))
    v["Legs"].append(part("Knot", "Sphere", [0.18, -0.4, 0], [0.22, 0.18, 0.22], "#9c8458"))
    v["Legs"].append(part("Knot2", "Sphere", [-0.18, -0.4, 0], [0.22, 0.18, 0.22], "#9c8458"))
    return look, v


def ra():
    skin, gold, blue = "#c68642", "#f4c430", "#1d4e89"
    look = Look(skin, skin, "#fdf6e3", "#d4a017", hands=skin)
    v = base_parts(look, skip=("eyes", "head"))
    h = v["Head"]
    h.append(part("Falcon", "Sphere", [0, 0, 0], [0.58, 0.62, 0.6], "#3a2e1f"))
    h.append(part("Face", "Sphere", [0, -0.02, 0.12], [0.46, 0.44, 0.42], "#e9ecef"))
    h.append(part("Beak", "Cone", [0, -0.04, 0.34], [0.12, 0.24, 0.12], gold, rot=[90, 0, 0], shine=0.9))
    for sx in (-1, 1):
        h.append(part("Eye", "Sphere", [sx * 0.12, 0.06, 0.3], [0.08, 0.08, 0.04], "#111111", shadows=False))
        h.append(part("EyeMark", "Box", [sx * 0.17, 0.0, 0.28], [0.1, 0.03, 0.02], "#111111", rot=[0, 0, sx * 30],
                      shadows=False))
        h.append(part("Lappet", "Box", [sx * 0.26, -0.32, -0.02], [0.14, 0.5, 0.3], blue, pattern="Stripes",
                      pattern_colour=gold, pattern_scale=10))
    h.append(part("Headcloth", "Sphere", [0, 0.06, -0.06], [0.64, 0.6, 0.6], blue, pattern="Stripes",
                  pattern_colour=gold, pattern_scale=10))
    h.append(part("SunDisc", "Cylinder", [0, 0.56, -0.05], [0.5, 0.03, 0.5], "#ff5400", rot=[90, 0, 0],
                  emissive="#d62800", shadows=False))
    h.append(part("SunRim", "Torus", [0, 0.56, -0.05], [0.54, 0.54, 0.54], gold, rot=[90, 0, 0], shine=0.9))
    h.append(part("Cobra", "Capsule", [0, 0.36, 0.1], [0.06, 0.1, 0.06], gold))
    v["Torso"].append(part("Collar", "Cylinder", [0, 0.3, 0], [0.96, 0.08, 0.62], gold, pattern="Stripes",
                           pattern_colour=blue, pattern_scale=10, shine=0.9))
    v["Pelvis"].append(part("Kilt", "Cone", [0, -0.12, 0], [0.84, 0.36, 0.56], "#fdf6e3", rot=[180, 0, 0]))
    v["Pelvis"].append(part("Belt", "Box", [0, 0.12, 0], [0.76, 0.1, 0.48], gold, shine=0.9))
    for arm in ("ArmL", "ArmR"):
        v[arm].append(part("ArmBand", "Torus", [0, 0.15, 0], [0.3, 0.3, 0.3], gold, shine=0.9))
        v[arm].append(part("Wristband", "Torus", [0, -0.25, 0], [0.28, 0.28, 0.28], blue))
    return look, v


def scarecrow():
    burlap, straw = "#d8c08e", "#e9c46a"
    look = Look(burlap, "#c1121f", "#4a6fa5", "#6b4226", sleeves="#c1121f", hands=straw,
                pattern={"shirt": ("Checker", "#3d0c11", 6), "sleeves": ("Checker", "#3d0c11", 6),
                         "skin": ("Noise", "#b59a67", 8)})
    v = base_parts(look, skip=("eyes", "hands"))
    h = v["Head"]
    h.append(part("Brim", "Cylinder", [0, 0.22, 0], [1.0, 0.03, 1.0], straw, pattern="WoodGrain",
                  pattern_colour="#c9a227", pattern_scale=8))
    h.append(part("Crown", "Cylinder", [0, 0.34, 0], [0.5, 0.12, 0.5], straw, pattern="WoodGrain",
                  pattern_colour="#c9a227", pattern_scale=8))
    h.append(part("Band", "Cylinder", [0, 0.27, 0], [0.52, 0.03, 0.52], "#c1121f"))
    for sx in (-1, 1):
        h.append(part("Eye", "Cylinder", [sx * 0.11, 0.06, 0.28], [0.12, 0.02, 0.12], "#222222", rot=[90, 0, 0]))
    h.append(part("Smile", "Torus", [0, -0.1, 0.25], [0.28, 0.28, 0.1], "#3d2b1f", rot=[70, 0, 0], shadows=False))
    h.append(part("Nose", "Cone", [0, -0.01, 0.32], [0.08, 0.14, 0.08], "#f77f00", rot=[90, 0, 0]))
    v["Torso"].append(part("Strawneck", "Cone", [0, 0.46, 0], [0.34, 0.16, 0.34], straw))
    v["Torso"].append(part("Suspender", "Box", [0.2, 0, 0.245], [0.08, 0.8, 0.02], "#4a6fa5", shadows=False))
    v["Torso"].append(part("Suspender2", "Box", [-0.2, 0, 0.245], [0.08, 0.8, 0.02], "#4a6fa5", shadows=False))
    for arm in ("ArmL", "ArmR"):
        for i in (-1, 0, 1):
            v[arm].append(part("Straw", "Cone", [i * 0.06, -0.42, 0], [0.06, 0.2, 0.06], straw, rot=[180, 0, i * 20]))
    v["Legs"].append(part("KneePatch", "Box", [0.18, -0.05, 0.14], [0.16, 0.16, 0.02], "#e76f51", rot=[0, 0, 10],
                          shadows=False))
    return look, v


def janissary():
    skin, red, gold = "#e0ac69", "#b5172b", "#e9c46a"
    look = Look(skin, red, "#1d3557", "#ffd60a", sleeves=red)
    v = base_parts(look, skip=("eyes",))
    h = v["Head"]
    for sx in (-1, 1):
        h.append(part("Eye", "Sphere", [sx * 0.11, 0.05, 0.26], [0.08, 0.1, 0.05], "#111111", shadows=False))
        h.append(part("Moustache", "Capsule", [sx * 0.12, -0.1, 0.28], [0.08, 0.12, 0.08], "#1a1a1a",
                      rot=[0, 0, sx * 70]))
    h.append(part("BorkBand", "Cylinder", [0, 0.24, 0], [0.64, 0.06, 0.64], gold, shine=0.9))
    h.append(part("Bork", "Cylinder", [0, 0.62, -0.1], [0.56, 0.36, 0.56], "#f8f9fa", rot=[-12, 0, 0]))
    h.append(part("Flap", "Box", [0, 0.35, -0.42], [0.5, 0.9, 0.06], "#f8f9fa", rot=[-25, 0, 0]))
    h.append(part("Plume", "Capsule", [0, 0.45, 0.3], [0.08, 0.16, 0.08], gold))
    t = v["Torso"]
    t.append(part("Kaftan", "Box", [0, -0.25, 0], [0.86, 1.1, 0.52], red))
    t.append(part("TrimL", "Box", [-0.09, -0.25, 0.265], [0.05, 1.1, 0.02], gold, shadows=False))
    t.append(part("TrimR", "Box", [0.09, -0.25, 0.265], [0.05, 1.1, 0.02], gold, shadows=False))
    t.append(part("Sash", "Box", [0, -0.3, 0], [0.9, 0.16, 0.56], "#2a9d8f"))
    for arm in ("ArmL", "ArmR"):
        v[arm].append(part("Cuff", "Torus", [0, -0.26, 0], [0.3, 0.3, 0.3], gold, shine=0.9))
    v["Pelvis"].append(part("Skirt", "Cone", [0, -0.15, 0], [0.9, 0.4, 0.6], red, rot=[180, 0, 0]))
    return look, v


def oilwrestler():
    skin, leather = "#b5651d", "#2b1d14"
    look = Look(skin, skin, leather, skin, shine=0.95)
    v = base_parts(look, skip=("eyes", "shoes"))
    h = v["Head"]
    h.append(part("Hair", "Sphere", [0, 0.1, -0.04], [0.62, 0.5, 0.6], "#1a1a1a"))
    for sx in (-1, 1):
        h.append(part("Eye", "Sphere", [sx * 0.11, 0.05, 0.26], [0.08, 0.1, 0.05], "#111111", shadows=False))
        h.append(part("Moustache", "Capsule", [sx * 0.12, -0.1, 0.28], [0.09, 0.14, 0.09], "#1a1a1a",
                      rot=[0, 0, sx * 60]))
    t = v["Torso"]
    t.append(part("Pecs", "RoundedBox", [0, 0.14, 0.2], [0.74, 0.3, 0.14], "#a65a18", roundness=0.5, shine=0.95))
    t.append(part("Abs", "RoundedBox", [0, -0.18, 0.22], [0.42, 0.34, 0.06], "#a65a18", roundness=0.5, shine=0.95))
    for sx in (-1, 1):
        t.append(part("Shoulder", "Sphere", [sx * 0.44, 0.3, 0], [0.34, 0.3, 0.34], skin, shine=0.95))
    v["Pelvis"].append(part("KispetBelt", "Box", [0, 0.14, 0], [0.76, 0.1, 0.48], "#5c3d2e", shine=0.6))
    for sx in (-1, 1):
        # leather trousers down to below the knee, bare shins
        v["Legs"].append(part("Kispet", "Capsule", [sx * 0.18, 0.18, 0], [0.31, 0.24, 0.31], leather, shine=0.8,
                              pattern="Stripes", pattern_colour="#4a3223", pattern_scale=8))
        v["Legs"].append(part("Shin", "Capsule", [sx * 0.18, -0.24, 0], [0.22, 0.2, 0.22], skin, shine=0.95))
        v["Legs"].append(part("Foot", "RoundedBox", [sx * 0.18, -0.43, 0.06], [0.22, 0.1, 0.34], skin,
                              roundness=0.5, shine=0.95))
    return look, v


STYLES = {"Werewolf": werewolf, "Medusa": medusa, "Minotaur": minotaur, "Asimo": asimo, "Legoman": legoman,
          "Knight": knight, "Pirate": pirate, "Voodoo": voodoo, "Ra": ra, "Scarecrow": scarecrow,
          "Janissary": janissary, "Oilwrestler": oilwrestler}


# --------------------------------------------------------------------------
# The rag doll


# What the menu's texts promise of two bodies: the Minotaur's muscles weigh
# half as much again in every part, and the Scarecrow's straw bones bounce
# (the bounciness of every collider of its body; the engine averages it with
# what the hero hits). No perk flag stands for either: they are the bodies.
BODY_MASS = {"Minotaur": 1.5}
BODY_BOUNCE = {"Scarecrow": 0.8}


def ragdoll(name, man_collisions):
    look, vis = STYLES[name]()
    m = [round(x * BODY_MASS.get(name, 1.0), 4) for x in L.HERO_MASSES]
    bounce = BODY_BOUNCE.get(name)

    def body(part_name, pos, mass, colliders, joint=None, extra=()):
        comps = [comp("Rigidbody", mass=mass, drag=L.HERO_DRAG, angularDrag=L.HERO_ANGULAR_DRAG,
                      continuousCollision=True if part_name == "Torso" else None)]
        comps += colliders
        if joint:
            comps.append(joint)
        comps += list(extra)
        return Obj(part_name, pos=list(pos), id=part_name.lower(), components=comps, children=vis[part_name])

    def cone(anchor, swing, twist, to="#torso"):
        # twist about the limb, swing forwards/backwards about x and sideways about z
        return comp("ConeTwistJoint", connectedBody=to, anchor=list(anchor), axis=[0, 1, 0], swingAxis=[1, 0, 0],
                    swingSpan1=swing, swingSpan2=swing, twistSpan=twist)

    fr = L.HERO_FRICTION

    def capsule(radius, height, center=None):
        c = capsule_collider(radius, height, center=center, friction=fr)
        if bounce is not None:
            c["bounciness"] = bounce
        return c
    pelvis = body("Pelvis", PELVIS, m[0], [box_collider([0.72, 0.36, 0.44], friction=fr, bounciness=bounce or 0.1)],
                  cone([0, 0.2, 0], 25, 15))
    torso = body("Torso", TORSO, m[1], [box_collider([0.8, 0.8, 0.48], friction=fr, bounciness=bounce or 0.1)],
                 extra=[man_collisions])
    head = body("Head", HEAD, m[2], [sphere_collider(HEAD_R, friction=fr, bounciness=bounce or 0.15)],
                cone([0, -0.32, 0], 35, 40))
    arm_l = body("ArmL", ARM_L, m[3], [capsule(0.13, 0.84)],
                 cone([0, 0.4, 0], 80, 30))
    arm_r = body("ArmR", ARM_R, m[4], [capsule(0.13, 0.84)],
                 cone([0, 0.4, 0], 80, 30))
    legs = body("Legs", LEGS, m[5], [capsule(0.14, 0.9, center=[-0.18, 0, 0]),
                                     capsule(0.14, 0.9, center=[0.18, 0, 0])],
                comp("HingeJoint", connectedBody="#pelvis", anchor=[0, 0.5, 0], axis=[1, 0, 0], lowLimit=-70,
                     highLimit=75))
    root = Obj(name, children=[pelvis, torso, head, arm_l, arm_r, legs])
    return {"root": root.to_json()}


def hero_object(man_controller, at):
    """The hero object (tag "Man"). Its audio sources are the hero's sound
    list, in this order; the flight and impact handling play them by index."""
    sounds = [
        ("cheer", 0.9, 1.0),      # 0 a basket hit; cut short when the hero lands
        ("whoosh", 0.6, 1.3),     # 1
        ("thud", 1.0, 0.9),       # 2 ceiling and the wall behind the shelves
        ("roll", 0.8, 1.0),       # 3 rolling down the bowling lane
        ("thud_soft", 0.8, 1.0),  # 4 touching anything of the room
        ("thud_soft", 1.0, 0.7),  # 5 the sofa
        ("pop", 0.8, 1.0),        # 6
        ("thud", 0.9, 1.15),      # 7 floor, table and lamp
        ("click", 0.6, 1.0),      # 8
        ("whoosh", 1.0, 1.0),     # 9 the throw
    ]
    comps = [man_controller]
    for clip, vol, pitch in sounds:
        comps.append(comp("AudioSource", clip=clip, volume=vol, pitch=None if pitch == 1.0 else pitch))
    return Obj("Hero", tag="Man", pos=list(at), components=comps)
