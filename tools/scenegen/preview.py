#!/usr/bin/env python3
"""Flat orthographic previews of scene or prefab files, without a build.

    tools/scenegen/preview.py assets/scenes/game.json top out.png
    tools/scenegen/preview.py assets/scenes/game.json side out.png --box x0 x1 y0 y1
    tools/scenegen/preview.py assets/prefabs/Knight.json front out.png

Each mesh is drawn as the filled outline of its primitive, farthest first.
Good enough to check where things are and what they look like from a side;
the game's own renderer is the real picture.
"""
import argparse
import json
import math
import struct
import sys
import zlib


def quat_from_euler(e):
    x, y, z = (math.radians(v) for v in e)

    def axis(ax, a):
        s = math.sin(a / 2)
        return (math.cos(a / 2), ax[0] * s, ax[1] * s, ax[2] * s)
    qx, qy, qz = axis((1, 0, 0), x), axis((0, 1, 0), y), axis((0, 0, 1), z)
    return qmul(qmul(qy, qx), qz)


def qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def qrot(q, v):
    w, x, y, z = q
    p = (0, v[0], v[1], v[2])
    r = qmul(qmul(q, p), (w, -x, -y, -z))
    return (r[1], r[2], r[3])


class Xf:
    """Affine transform as a 3x3 matrix plus translation."""

    def __init__(self, m=None, t=(0, 0, 0)):
        self.m = m or [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
        self.t = t

    def apply(self, p):
        m = self.m
        return tuple(m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + self.t[i] for i in range(3))

    def then_local(self, pos, rot, scale):
        # world = parent * T * R * S
        cols = [qrot(rot, (1, 0, 0)), qrot(rot, (0, 1, 0)), qrot(rot, (0, 0, 1))]
        local = [[cols[j][i] * scale[j] for j in range(3)] for i in range(3)]
        m = [[sum(self.m[i][k] * local[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
        t = self.apply(pos)
        return Xf(m, t)


def unit_points(kind):
    pts = []
    if kind in ("Box", "RoundedBox", "Plane"):
        s = 5 if kind == "Plane" else 0.5
        h = 0.001 if kind == "Plane" else 0.5
        for x in (-s, s):
            for y in (-h, h):
                for z in (-s, s):
                    pts.append((x, y, z))
    elif kind in ("Sphere", "Capsule"):
        hy = 1.0 if kind == "Capsule" else 0.5
        for i in range(10):
            for j in range(6):
                a = 2 * math.pi * i / 10
                b = math.pi * (j + 0.5) / 6 - math.pi / 2
                y = math.sin(b) * 0.5
                if kind == "Capsule":
                    y += (0.5 if y > 0 else -0.5)
                pts.append((math.cos(a) * math.cos(b) * 0.5, y * hy / max(hy, 1.0), math.sin(a) * math.cos(b) * 0.5))
    elif kind in ("Cylinder", "Cone", "Torus"):
        for i in range(14):
            a = 2 * math.pi * i / 14
            x, z = math.cos(a) * 0.5, math.sin(a) * 0.5
            if kind == "Cylinder":
                pts += [(x, -1, z), (x, 1, z)]
            elif kind == "Cone":
                pts.append((x, -0.5, z))
            else:
                pts += [(x, -0.12, z), (x, 0.12, z)]
        if kind == "Cone":
            pts.append((0, 0.5, 0))
    return pts


def hull(points):
    pts = sorted(set(points))
    if len(pts) < 3:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def collect(objs, xf, out, include_inactive, prefabs):
    for o in objs:
        if not include_inactive and o.get("active", True) is False:
            continue
        pos = o.get("position", [0, 0, 0])
        rot = quat_from_euler(o.get("rotation", [0, 0, 0]))
        sc = o.get("scale", [1, 1, 1])
        if isinstance(sc, (int, float)):
            sc = [sc] * 3
        w = xf.then_local(pos, rot, sc)
        for c in o.get("components", []):
            if c["type"] == "MeshRenderer":
                mat = c.get("material", {})
                col = mat.get("color", [0.8, 0.8, 0.8, 1])
                out.append(([w.apply(p) for p in unit_points(c.get("mesh", "Box"))], col))
        collect(o.get("children", []), w, out, include_inactive, prefabs)


VIEWS = {  # screen x, screen y, depth (larger = nearer)
    "top": (lambda p: p[0], lambda p: -p[2], lambda p: p[1]),
    "side": (lambda p: -p[2], lambda p: p[1], lambda p: p[0]),          # from +x looking at -x
    "front": (lambda p: p[0], lambda p: p[1], lambda p: p[2]),          # from +z looking at -z
    "back": (lambda p: -p[0], lambda p: p[1], lambda p: -p[2]),
}


def render(shapes, view, size, box=None):
    fx, fy, fd = VIEWS[view]
    proj = []
    for pts, col in shapes:
        p2 = [(fx(p), fy(p)) for p in pts]
        d = sum(fd(p) for p in pts) / len(pts)
        proj.append((d, p2, col))
    if box:
        x0, x1, y0, y1 = box
    else:
        xs = [p[0] for _, ps, _ in proj for p in ps]
        ys = [p[1] for _, ps, _ in proj for p in ps]
        x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    W = size
    H = max(1, int(size * (y1 - y0) / max(1e-6, x1 - x0)))
    img = [[(40, 40, 48)] * W for _ in range(H)]
    sx = (W - 1) / (x1 - x0)
    sy = (H - 1) / (y1 - y0)
    for d, p2, col in sorted(proj, key=lambda t: t[0]):
        poly = [((x - x0) * sx, (y1 - y) * sy) for x, y in hull(p2)]
        if len(poly) < 3:
            continue
        c = tuple(int(max(0, min(1, v)) ** (1 / 1.0) * 255) for v in col[:3])
        a = col[3] if len(col) > 3 else 1
        fill(img, poly, c, a)
    return img


def fill(img, poly, c, a):
    H, W = len(img), len(img[0])
    ymin = max(0, int(min(p[1] for p in poly)))
    ymax = min(H - 1, int(max(p[1] for p in poly)) + 1)
    n = len(poly)
    for y in range(ymin, ymax + 1):
        yc = y + 0.5
        xs = []
        for i in range(n):
            (xa, ya), (xb, yb) = poly[i], poly[(i + 1) % n]
            if (ya <= yc < yb) or (yb <= yc < ya):
                xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
        xs.sort()
        for k in range(0, len(xs) - 1, 2):
            for x in range(max(0, int(xs[k])), min(W, int(xs[k + 1]) + 1)):
                if a >= 0.99:
                    img[y][x] = c
                else:
                    o = img[y][x]
                    img[y][x] = tuple(int(o[i] * (1 - a) + c[i] * a) for i in range(3))


def write_png(path, img):
    H, W = len(img), len(img[0])
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in img)

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
    open(path, "wb").write(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("file")
    ap.add_argument("view", choices=sorted(VIEWS))
    ap.add_argument("out")
    ap.add_argument("--size", type=int, default=900)
    ap.add_argument("--box", type=float, nargs=4)
    ap.add_argument("--only", help="draw only top-level objects whose name starts with this")
    ap.add_argument("--inactive", action="store_true", help="draw inactive objects too")
    ap.add_argument("--skip", nargs="*", default=[], help="top-level objects to leave out")
    args = ap.parse_args()
    j = json.load(open(args.file))
    objs = j["objects"] if "objects" in j else [j["root"]]
    if args.only:
        objs = [o for o in objs if o.get("name", "").startswith(args.only)]
    objs = [o for o in objs if o.get("name") not in args.skip]
    shapes = []
    collect(objs, Xf(), shapes, args.inactive, None)
    if not shapes:
        sys.exit("nothing to draw")
    write_png(args.out, render(shapes, args.view, args.size, args.box))


if __name__ == "__main__":
    main()
