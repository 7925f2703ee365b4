"""Building blocks: scene objects, components, materials and the JSON writer.

Everything the generator writes goes through Obj and comp(), so the file format
lives in one place (engine/scene/scene_file.h is the reference).
"""
import json
import math

# --------------------------------------------------------------------------
# Colours


def rgb(hex_colour, alpha=1.0):
    """'#rrggbb' -> [r, g, b, a] in 0..1. Written as arrays so the files do
    not depend on the hex parser."""
    h = hex_colour.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
    return [round(r, 4), round(g, 4), round(b, 4), round(alpha, 4)]


def mix(a, b, t):
    ca, cb = rgb(a), rgb(b)
    c = [ca[i] + (cb[i] - ca[i]) * t for i in range(3)]
    return "#%02x%02x%02x" % tuple(int(round(v * 255)) for v in c)


# --------------------------------------------------------------------------
# Components


def comp(type_, enabled=True, **fields):
    c = {"type": type_}
    if not enabled:
        c["enabled"] = False
    for k, v in fields.items():
        if v is None:
            continue
        c[k] = v
    return c


def material(colour, pattern=None, pattern_colour=None, pattern_scale=None, shine=None, emissive=None,
             alpha=1.0):
    m = {"color": rgb(colour, alpha) if isinstance(colour, str) else colour}
    if emissive is not None:
        m["emissive"] = rgb(emissive[0], emissive[1]) if isinstance(emissive, tuple) else rgb(emissive)
    if pattern:
        m["pattern"] = pattern
        m["patternColor"] = rgb(pattern_colour or "#000000")
        if pattern_scale is not None:
            m["patternScale"] = pattern_scale
    if shine is not None:
        m["shininess"] = shine
    return m


def mesh(kind, colour, shadows=True, roundness=None, **mat):
    return comp("MeshRenderer", mesh=kind, roundness=roundness, material=material(colour, **mat),
                castShadows=None if shadows else False)


def box_collider(size, center=None, trigger=False, friction=None, bounciness=None, enabled=True):
    return comp("BoxCollider", enabled=enabled, isTrigger=True if trigger else None, size=list(size),
                center=list(center) if center else None, friction=friction, bounciness=bounciness)


def sphere_collider(radius, center=None, trigger=False, friction=None, bounciness=None):
    return comp("SphereCollider", isTrigger=True if trigger else None, radius=radius,
                center=list(center) if center else None, friction=friction, bounciness=bounciness)


def capsule_collider(radius, height, direction=1, center=None, friction=None):
    return comp("CapsuleCollider", radius=radius, height=height, direction=None if direction == 1 else direction,
                center=list(center) if center else None, friction=friction)


def audio(clip, volume=None, pitch=None, loop=False, play_on_awake=False, spatial=False):
    return comp("AudioSource", clip=clip, volume=volume, pitch=pitch, loop=True if loop else None,
                playOnAwake=True if play_on_awake else None, spatial=True if spatial else None)


def particles(look, **kw):
    names = {"duration": "duration", "loop": "loop", "play_on_awake": "playOnAwake", "burst": "burstCount",
             "rate": "rate", "lifetime": "lifetime", "speed": "speed", "size": "size", "gravity": "gravity",
             "start": "colorStart", "end": "colorEnd", "world": "worldSpace"}
    f = {}
    for k, v in kw.items():
        key = names[k]
        if key in ("colorStart", "colorEnd") and isinstance(v, str):
            v = rgb(v)
        elif key in ("colorStart", "colorEnd") and isinstance(v, tuple):
            v = rgb(v[0], v[1])
        f[key] = v
    return comp("ParticleSystem", look=look, **f)


# --------------------------------------------------------------------------
# Objects


class Obj:
    """A scene object as the scene file describes it."""

    def __init__(self, name, pos=None, rot=None, scale=None, tag=None, active=True, id=None,
                 components=None, children=None):
        self.name = name
        self.tag = tag
        self.active = active
        self.id = id
        self.pos = pos
        self.rot = rot
        self.scale = scale
        self.components = list(components or [])
        self.children = list(children or [])
        self.prefab = None
        self.patches = []

    # chaining helpers
    def add(self, *children):
        for c in children:
            if c is not None:
                self.children.append(c)
        return self

    def with_(self, *components):
        self.components.extend(c for c in components if c is not None)
        return self

    def child(self, i):
        return self.children[i]

    def find(self, name):
        if self.name == name:
            return self
        for c in self.children:
            f = c.find(name)
            if f:
                return f
        return None

    def walk(self, parent_path=""):
        path = parent_path + "/" + self.name
        yield path, self
        for c in self.children:
            yield from c.walk(path)

    def to_json(self):
        j = {}
        if self.prefab:
            j["prefab"] = self.prefab
        j["name"] = self.name
        if self.tag:
            j["tag"] = self.tag
        if not self.active:
            j["active"] = False
        if self.id:
            j["id"] = self.id
        if self.pos is not None:
            j["position"] = [r4(v) for v in self.pos]
        if self.rot is not None and any(abs(v) > 1e-9 for v in self.rot):
            j["rotation"] = [r4(v) for v in self.rot]
        if self.scale is not None:
            s = self.scale
            if isinstance(s, (int, float)):
                s = [s, s, s]
            if any(abs(v - 1) > 1e-9 for v in s):
                j["scale"] = [r4(v) for v in s]
        if self.components:
            j["components"] = [round_all(c) for c in self.components]
        if self.children:
            j["children"] = [c.to_json() for c in self.children]
        if self.patches:
            j["set"] = [round_all(p) for p in self.patches]
        return j


def instance(prefab, name=None, pos=None, rot=None, scale=None, active=True, patches=None):
    o = Obj(name or prefab, pos=pos, rot=rot, scale=scale, active=active)
    o.prefab = prefab
    o.patches = list(patches or [])
    return o


def r4(v):
    if isinstance(v, float):
        v = round(v, 4)
        if v == int(v) and abs(v) < 1e9:
            return int(v) if v != 0 else 0
    return v


def round_all(x):
    if isinstance(x, dict):
        return {k: round_all(v) for k, v in x.items()}
    if isinstance(x, list):
        return [round_all(v) for v in x]
    return r4(x)


# --------------------------------------------------------------------------
# Shapes: a visual part is an object with a MeshRenderer, shaped by scale.


def part(name, kind, pos, size, colour, rot=None, shadows=True, roundness=None, **mat):
    return Obj(name, pos=pos, rot=rot, scale=size,
               components=[mesh(kind, colour, shadows=shadows, roundness=roundness, **mat)])


def cyl_between(name, a, b, radius, colour, **mat):
    """A cylinder from point a to point b (both in the parent's axes)."""
    ax, ay, az = a
    bx, by, bz = b
    dx, dy, dz = bx - ax, by - ay, bz - az
    length = math.sqrt(dx * dx + dy * dy + dz * dz)
    mid = [(ax + bx) / 2, (ay + by) / 2, (az + bz) / 2]
    rot = direction_to_euler(dx / length, dy / length, dz / length)
    # unit cylinder: diameter 1, height 2 along y
    return part(name, "Cylinder", mid, [radius * 2, length / 2, radius * 2], colour, rot=rot, **mat)


def direction_to_euler(dx, dy, dz):
    """Euler degrees (applied z, x, y) that turn +y onto the unit vector d."""
    # Tilt +y about x towards +z by pitch, then turn about y by yaw:
    # R_y(yaw) R_x(pitch) (0, 1, 0) = (sin(pitch) sin(yaw), cos(pitch), sin(pitch) cos(yaw))
    pitch = math.degrees(math.acos(max(-1.0, min(1.0, dy))))
    horiz = math.hypot(dx, dz)
    yaw = math.degrees(math.atan2(dx, dz)) if horiz > 1e-9 else 0.0
    return [pitch, yaw, 0.0]


# --------------------------------------------------------------------------
# Writing


def dumps(j):
    """Indented JSON with flat arrays (vectors, colours) kept on one line, so
    diffs of the committed files stay readable."""
    return _emit(j, 0) + "\n"


def _emit(v, depth):
    pad = " " * depth
    if isinstance(v, dict):
        if not v:
            return "{}"
        items = [pad + " " + json.dumps(k) + ": " + _emit(val, depth + 1).lstrip() for k, val in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, list):
        if all(not isinstance(x, (dict, list)) for x in v):
            return "[" + ", ".join(json.dumps(x, ensure_ascii=False) for x in v) + "]"
        items = [pad + " " + _emit(x, depth + 1).lstrip() for x in v]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(v, ensure_ascii=False)
