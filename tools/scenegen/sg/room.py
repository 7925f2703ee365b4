"""The living room: floor, walls, ceiling, furniture, light and decoration.

Everything the hero can hit is tagged "Ground" and carries a solid box and a
slightly larger trigger box: the trigger plays the contact sound a moment
before the solid box stops the body (both are read by the hero's impact
handling, which tells them apart by the object's name).
"""
import math

from .core import Obj, comp, part, box_collider, mesh, rgb, cyl_between, r4
from . import game as G, layout as L

WOOD_FLOOR = "#b07a48"
WOOD_FLOOR_GRAIN = "#8a5a32"
WALL = "#f1dcc0"
WALL_STRIPE = "#e6c9a6"
CROSS_WALL = "#cfe0d4"
CROSS_WALL_STRIPE = "#bcd3c3"
CEILING = "#fbf5ea"
TABLE_WOOD = "#8b5a2b"
TABLE_GRAIN = "#6e4420"
SOFA = "#b0413e"
SOFA_CUSHION = "#c85a4f"
LAMP_SHADE = "#f4d58d"


def ground(name, center, size, margin=0.6, visuals=(), extra_solids=(), trigger_size=None, trigger_center=None,
           friction=None):
    """A piece of level geometry: solid box(es) plus a trigger around them."""
    sx, sy, sz = size
    tsize = trigger_size or [sx + 2 * margin, sy + 2 * margin, sz + 2 * margin]
    comps = [box_collider(size, friction=friction)]
    for c, s in extra_solids:
        comps.append(box_collider(s, center=c))
    comps.append(box_collider(tsize, center=trigger_center, trigger=True))
    return Obj(name, pos=list(center), tag="Ground", components=comps, children=list(visuals))


def room():
    """The shell of the room, as top-level objects."""
    out = []
    length = L.ROOM_FRONT_Z - L.ROOM_BACK_Z
    mid_z = (L.ROOM_FRONT_Z + L.ROOM_BACK_Z) / 2
    width = 2 * L.ROOM_X
    t = L.WALL_T

    floor = ground("colFloor", [0, L.FLOOR_Y - 2, mid_z], [width + 2 * t, 4, length + 2 * t], margin=0.6,
                   visuals=[part("Boards", "Box", [0, 1.95, 0], [width, 0.1, length], WOOD_FLOOR,
                                 pattern="WoodGrain", pattern_colour=WOOD_FLOOR_GRAIN, pattern_scale=0.08,
                                 shine=0.35)])
    # a single trigger of the same footprint, only raised above the boards
    out.append(floor)

    # A slippery ceiling: a hero thrown too steep bumps off it and carries on
    # towards the shelves instead of sticking to it. Its collider is far
    # deeper than the plaster: a limb driven into it is always pushed back
    # down, never out through its top, where it would hook the hero up there.
    deep = 40.0
    drop = 2 - deep / 2  # from the collider's centre to the plaster's
    ceiling = ground("colCeeling", [0, L.CEILING_Y + deep / 2, mid_z], [width + 2 * t, deep, length + 2 * t],
                     friction=0.0,
                     # the plaster fills the whole slab: a follow camera pushed into it by a
                     # hero at the ceiling sees through its back faces, not a blank top
                     visuals=[part("Plaster", "Box", [0, drop, 0], [width, 4, length], CEILING, shadows=False),
                              part("CeilingRose", "Cylinder", [36, drop - 2.1, -20], [14, 0.15, 14], "#efe3cf",
                                   shadows=False),
                              # flush with the plaster: a hanging lamp here sat in the middle of
                              # the high throws' view
                              part("CeilingLight", "Cylinder", [36, drop - 2.3, -20], [9, 0.1, 9], "#fff6d8",
                                   emissive="#6b6148", shadows=False)])
    out.append(ceiling)

    def wall(name, center, size, colour, stripe, inner_offset, inner_size):
        skirt_size = [0.6 if v < 1 else v for v in inner_size]
        skirt_size[1] = 3
        skirt_pos = [inner_offset[0] * 1.3, -L.CEILING_Y / 2 + 1.5, inner_offset[2] * 1.3]
        return ground(name, center, size,
                      visuals=[part("Paper", "Box", inner_offset, inner_size, colour, shadows=False,
                                    pattern="Stripes", pattern_colour=stripe, pattern_scale=0.12),
                               part("Skirting", "Box", skirt_pos, skirt_size, "#fffaf0")])

    h = L.CEILING_Y
    out.append(wall("colWallRight", [L.ROOM_X + t / 2, h / 2, mid_z], [t, h, length], WALL, WALL_STRIPE,
                    [-t / 2 + 0.05, 0, 0], [0.1, h, length]))
    out.append(wall("colWallLeft", [-L.ROOM_X - t / 2, h / 2, mid_z], [t, h, length], WALL, WALL_STRIPE,
                    [t / 2 - 0.05, 0, 0], [0.1, h, length]))
    out.append(wall("colBackWall", [0, h / 2, L.ROOM_BACK_Z - t / 2], [width, h, t], WALL, WALL_STRIPE,
                    [0, 0, t / 2 - 0.05], [width, h, 0.1]))
    out.append(wall("colFrontWall", [0, h / 2, L.ROOM_FRONT_Z + t / 2], [width, h, t], WALL, WALL_STRIPE,
                    [0, 0, -t / 2 + 0.05], [width, h, 0.1]))

    # The wall across the wall-level half, behind the shelves.
    cx0, cx1 = L.CROSS_WALL_X
    cross = ground("colCrossWall", [(cx0 + cx1) / 2, h / 2, L.CROSS_WALL_Z - t / 2], [cx1 - cx0, h, t],
                   visuals=[part("Paper", "Box", [0, 0, t / 2 - 0.05], [cx1 - cx0, h, 0.1], CROSS_WALL,
                                 shadows=False, pattern="Stripes", pattern_colour=CROSS_WALL_STRIPE,
                                 pattern_scale=0.1),
                            part("EdgeTrim", "Box", [-(cx1 - cx0) / 2 + 0.4, 0, 0.3], [0.8, h, t + 0.6],
                                 "#fffaf0")])
    out.append(cross)
    return out


def table_and_track():
    """The big table; the toy track on it is floor-like: a hero that drops on
    it has landed."""
    x0, x1 = L.TABLE_X
    z0, z1 = L.TABLE_Z
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    w, d = x1 - x0, z1 - z0
    slab_h = 1.2
    top = L.TABLE_TOP_Y
    slab_cy = top - slab_h / 2
    leg_h = top - slab_h
    legs = []
    solids = []
    for sx in (-1, 1):
        for sz in (-1, 1):
            lc = [sx * (w / 2 - 1.5), -slab_h / 2 - leg_h / 2, sz * (d / 2 - 1.5)]
            solids.append((lc, [1.8, leg_h, 1.8]))
            legs.append(part("Leg", "RoundedBox", lc, [1.8, leg_h, 1.8], TABLE_WOOD, roundness=0.3,
                             pattern="WoodGrain", pattern_colour=TABLE_GRAIN, pattern_scale=0.5))
    # The top is drawn as boards round the track, and the apron as a frame:
    # under the track and under the top nothing shows, and a software
    # rasteriser pays for every hidden pixel as for a visible one. The solid
    # slab is one box all the same.
    tx0, tx1 = L.TRACK_X
    lane_x0, lane_x1 = tx0 - 1.0 - cx, tx1 + 1.0 - cx   # the lane's edges, in the table's frame
    lane_z = (d - 4) / 2                                  # the lane stops 2 short of each end
    tuck = 1.0                                            # boards reach under the lane's edge

    def board(name, x_from, x_to, z_from, z_to):
        return part(name, "RoundedBox", [(x_from + x_to) / 2, 0, (z_from + z_to) / 2],
                    [x_to - x_from, slab_h, z_to - z_from], TABLE_WOOD, roundness=0.25,
                    pattern="WoodGrain", pattern_colour=TABLE_GRAIN, pattern_scale=0.12, shine=0.5)

    inner_x0, inner_x1 = lane_x0 + tuck, lane_x1 - tuck
    top_boards = [board("TopLeft", -w / 2, inner_x0, -d / 2, d / 2),
                  board("TopRight", inner_x1, w / 2, -d / 2, d / 2),
                  board("TopFront", inner_x0, inner_x1, lane_z - tuck, d / 2),
                  board("TopBack", inner_x0, inner_x1, -d / 2, -lane_z + tuck)]
    apron_y, apron_t = -slab_h / 2 - 0.8, 0.8
    aw, ad = w - 2, d - 2
    apron = [part("ApronLeft", "Box", [-(aw - apron_t) / 2, apron_y, 0], [apron_t, 1.6, ad], TABLE_GRAIN),
             part("ApronRight", "Box", [(aw - apron_t) / 2, apron_y, 0], [apron_t, 1.6, ad], TABLE_GRAIN),
             part("ApronFront", "Box", [0, apron_y, (ad - apron_t) / 2], [aw - 2 * apron_t, 1.6, apron_t], TABLE_GRAIN),
             part("ApronBack", "Box", [0, apron_y, -(ad - apron_t) / 2], [aw - 2 * apron_t, 1.6, apron_t], TABLE_GRAIN)]
    table = ground("table", [cx, slab_cy, cz], [w, slab_h, d], margin=0.5, extra_solids=solids,
                   visuals=top_boards + apron + legs)

    tx0, tx1 = L.TRACK_X
    tcx = (tx0 + tx1) / 2
    track_w = tx1 - tx0 + 2.0
    t_th = L.TRACK_TOP_Y - top
    tz0, tz1 = z0 + 2, z1 - 2
    tcz = (tz0 + tz1) / 2
    tlen = tz1 - tz0
    visuals = [part("Lane", "Box", [0, 0, 0], [track_w, t_th, tlen], "#f07a1a", shine=0.6),
               part("StartLine", "Box", [0, t_th / 2 + 0.01, G.car_start()[2] - tcz - 2.0], [tx1 - tx0, 0.02, 1.2],
                    "#ffffff", shadows=False, pattern="Checker", pattern_colour="#222222", pattern_scale=1.5)]
    z = tz1 - 4
    while z > tz0 + 2:
        visuals.append(part("Dash", "Box", [0, t_th / 2 + 0.01, z - tcz], [0.25, 0.02, 2.0], "#fff4d6",
                            shadows=False))
        z -= 5
    # the slow zone is painted on the track
    s0, s1 = L.SLOW_Z
    visuals.append(part("SlowPaint", "Box", [0, t_th / 2 + 0.015, (s0 + s1) / 2 - tcz], [tx1 - tx0, 0.02, s0 - s1],
                        "#2b7fc4", shadows=False, shine=0.2))
    # Slick plastic: the car's drive is its push against its drag, with no
    # rubbing on the track (friction is averaged with the car's, which is 0).
    track = ground("colFloor", [tcx, top + t_th / 2, tcz], [track_w, t_th, tlen], margin=0.4, visuals=visuals,
                   friction=0.0)
    track.name = "colFloor"
    return [table, track]


def sofa():
    """Against the right wall, where sideways throws come down."""
    x0, x1, z0, z1 = 54.0, 74.5, -100.0, -40.0
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    w, d = x1 - x0, z1 - z0
    base_h = 7.0
    back_h = 18.0
    solids = [([w / 2 - 2.5, (back_h - base_h) / 2, 0], [5, back_h, d]),          # back, at the wall side
              ([-2.5, 2.5, d / 2 - 2], [w - 5, 5 + base_h - 2, 4]),                   # arm
              ([-2.5, 2.5, -d / 2 + 2], [w - 5, 5 + base_h - 2, 4])]                  # arm
    s = ground("sofa", [cx, base_h / 2, cz], [w, base_h, d], margin=0.6, extra_solids=solids,
               trigger_size=[w + 1.2, back_h + 1.2, d + 1.2], trigger_center=[0, (back_h - base_h) / 2, 0],
               visuals=[part("Base", "RoundedBox", [0, 0, 0], [w, base_h, d], SOFA, roundness=0.25),
                        part("Back", "RoundedBox", solids[0][0], solids[0][1], SOFA, roundness=0.4),
                        part("ArmFront", "RoundedBox", solids[1][0], solids[1][1], SOFA, roundness=0.5),
                        part("ArmBack", "RoundedBox", solids[2][0], solids[2][1], SOFA, roundness=0.5),
                        part("FootA", "Cylinder", [-w / 2 + 2, -base_h / 2 - 0.3, d / 2 - 2], [1.4, 0.3, 1.4],
                             "#3b2614"),
                        part("FootB", "Cylinder", [-w / 2 + 2, -base_h / 2 - 0.3, -d / 2 + 2], [1.4, 0.3, 1.4],
                             "#3b2614")])
    # The cushions count as a landing, so a hero resting on the sofa does not
    # keep the next attempt waiting.
    cush_h = 2.5
    cushions = Obj("colFloor", pos=[-2.5, base_h / 2 + cush_h / 2, 0], tag="Ground",
                   components=[box_collider([w - 6, cush_h, d - 8]),
                               box_collider([w - 5, cush_h + 1.0, d - 7], trigger=True)])
    for i, zz in enumerate((-(d - 8) / 3, 0, (d - 8) / 3)):
        cushions.add(part("Cushion%d" % i, "RoundedBox", [0, 0, zz], [w - 6.2, cush_h, (d - 8) / 3 - 0.4],
                          SOFA_CUSHION, roundness=0.45))
    cushions.add(part("Pillow", "RoundedBox", [w / 2 - 6, 3, 10], [2, 6, 7], "#f2c14e", roundness=0.5,
                      rot=[0, 0, 15]))
    s.add(cushions)
    return s


def frustum_mesh(bottom_radius, top_radius, segments=28):
    """An open frustum, unit height (y -0.5..0.5), no caps, normals outward:
    a lamp shade's shell as mesh data (the Cone primitive is closed below)."""
    vertices, normals, triangles = [], [], []
    slope = bottom_radius - top_radius  # outward normals tilt up by this much per unit height
    for i in range(segments + 1):
        a = 2 * math.pi * i / segments
        c, s_ = math.cos(a), math.sin(a)
        n = [c, slope, s_]
        ln = math.sqrt(sum(v * v for v in n))
        n = [r4(v / ln) for v in n]
        vertices += [[r4(bottom_radius * c), -0.5, r4(bottom_radius * s_)], [r4(top_radius * c), 0.5, r4(top_radius * s_)]]
        normals += [n, n]
    for i in range(segments):
        b0, t0, b1, t1 = 2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 3
        # Counter-clockwise seen from outside.
        triangles += [b0, t0, b1, b1, t0, t1]
    return {"vertices": vertices, "normals": normals, "subMeshes": [triangles]}


def lamp():
    """A floor lamp at the left edge of the flight, near the second row of coins."""
    x, z = 12.0, -72.0
    pole_h = 44.0
    shade_y = pole_h + 2
    solids = [([0, shade_y - pole_h / 2, 0], [11, 9, 11]), ([0, -pole_h / 2 + 0.5, 0], [8, 1, 8])]
    o = ground("lamp", [x, pole_h / 2, z], [1.4, pole_h, 1.4], margin=0.6, extra_solids=solids,
               trigger_size=[12.2, pole_h + 8, 12.2], trigger_center=[0, 3.5, 0],
               visuals=[part("Base", "Cylinder", [0, -pole_h / 2 + 0.5, 0], [8, 0.5, 8], "#2d2d2d", shine=0.8),
                        part("Pole", "Cylinder", [0, 0, 0], [0.9, pole_h / 2, 0.9], "#c9a227", shine=0.9),
                        shade(shade_y - pole_h / 2),
                        part("Bulb", "Sphere", [0, shade_y - pole_h / 2 - 3, 0], [3, 3, 3], "#fff8dc",
                             emissive="#ffe8a3", shadows=False)])
    return o


def shade(y):
    """The shade is an open shell: its outside, and a lining just inside it
    that is the same shell turned inside out when the scene starts, so that
    from below (a hero flying under the lamp) the inside shows, glowing."""
    shell = frustum_mesh(0.5, 0.2)
    o = Obj("Shade", pos=[0, y, 0], scale=[12, 9, 12], components=[
        mesh("Cone", LAMP_SHADE, emissive="#5c4216", pattern="Stripes", pattern_colour="#e9c46a",
             pattern_scale=0.6),
        comp("MeshFilter", mesh=shell)])
    # The bulb lights the lining, not the sun: it takes no shadow.
    lining = mesh("Cone", "#fff1c9", emissive="#8a6a2a", shadows=False)
    lining["receiveShadows"] = False
    o.add(Obj("ShadeLining", scale=[0.97, 0.99, 0.97], components=[
        lining,
        comp("MeshFilter", mesh=shell),
        comp("ReverseNormals")]))
    return o


def ceiling_fan(x, z):
    """A fan under the ceiling over the sofa's side of the room, out of the
    flight's way: its blades turn 2 degrees a step of its spin."""
    hub_y = L.CEILING_Y - 4
    fan = Obj("CeilingFan", pos=[x, hub_y, z])
    fan.add(part("Rod", "Cylinder", [0, 2, 0], [0.5, 2, 0.5], "#c9a227", shine=0.9))
    blades = Obj("Blades", components=[comp("rotation", xRotation=0, yRotation=2, zRotation=0)])
    blades.add(part("Hub", "Cylinder", [0, 0, 0], [2.4, 0.6, 2.4], "#6b4f2a", shadows=False, shine=0.6))
    for k in range(4):
        a = k * 90
        blades.add(Obj("BladeArm%d" % k, rot=[0, a, 0]).add(
            part("Blade", "RoundedBox", [4.6, 0, 0], [7, 0.25, 1.8], "#8b5a2b", shadows=False, roundness=0.3,
                 pattern="WoodGrain", pattern_colour="#6e4420", pattern_scale=0.8)))
    fan.add(blades)
    return fan


def decoration():
    """Things to look at; none of them is in the hero's way."""
    d = Obj("Decoration")
    d.add(ceiling_fan(62, -40))
    # a big round rug under the flight
    d.add(part("Rug", "Cylinder", [32, 0.06, -55], [80, 0.05, 80], "#3d5a80", shadows=False,
               pattern="Stripes", pattern_colour="#98c1d9", pattern_scale=0.15))
    d.add(part("RugRim", "Cylinder", [32, 0.04, -55], [84, 0.04, 84], "#ee6c4d", shadows=False))
    # a window on the right wall, daylight outside
    win = Obj("Window", pos=[L.ROOM_X - 0.3, 50, 30])
    win.add(part("Sky", "Box", [0, 0, 0], [0.2, 34, 44], "#9fd3ff", emissive="#7ab8e8", shadows=False))
    win.add(part("FrameTop", "Box", [-0.3, 17.5, 0], [0.8, 1.5, 46], "#ffffff"))
    win.add(part("FrameBottom", "Box", [-0.8, -17.5, 0], [2.0, 1.5, 48], "#ffffff"))
    win.add(part("FrameMid", "Box", [-0.3, 0, 0], [0.8, 34, 1.2], "#ffffff"))
    win.add(part("FrameCross", "Box", [-0.3, 0, 0], [0.8, 1.2, 44], "#ffffff"))
    win.add(part("CurtainA", "Box", [-1.0, 2, 26], [1.0, 42, 9], "#e07a5f", pattern="Stripes",
                 pattern_colour="#c9634a", pattern_scale=0.5))
    win.add(part("CurtainB", "Box", [-1.0, 2, -26], [1.0, 42, 9], "#e07a5f", pattern="Stripes",
                 pattern_colour="#c9634a", pattern_scale=0.5))
    d.add(win)
    # pictures on the side walls
    for i, (z, y, c) in enumerate([(70, 55, "#f4a261"), (-10, 60, "#2a9d8f"), (-150, 52, "#e76f51")]):
        fr = Obj("Picture%d" % i, pos=[-L.ROOM_X + 0.4, y, z])
        fr.add(part("Frame", "Box", [0, 0, 0], [0.6, 16, 22], "#6d4c2f"))
        fr.add(part("Painting", "Box", [0.35, 0, 0], [0.1, 13, 19], c, pattern="Dots", pattern_colour="#fff1d0",
                    pattern_scale=0.3, shadows=False))
        d.add(fr)
    # a toy chest and a ball near the table
    chest = Obj("ToyChest", pos=[60, 0, 70])
    chest.add(part("Box", "RoundedBox", [0, 5, 0], [16, 10, 10], "#5e8c61", roundness=0.15,
                   pattern="WoodGrain", pattern_colour="#4a7150", pattern_scale=0.3))
    chest.add(part("Lid", "RoundedBox", [0, 10.6, -1.5], [16.6, 1.2, 10.6], "#4a7150", roundness=0.2,
                   rot=[-12, 0, 0]))
    chest.add(part("Star", "Sphere", [0, 5, 5.1], [3, 3, 0.3], "#ffd166", shadows=False))
    d.add(chest)
    d.add(part("Ball", "Sphere", [8, 4, 80], [8, 8, 8], "#ef476f", pattern="Stripes", pattern_colour="#ffd166",
               pattern_scale=0.5, shine=0.8))
    for i, (x, z, c) in enumerate([(56, 95, "#118ab2"), (61, 92, "#ffd166"), (58, 88, "#06d6a0")]):
        d.add(part("Block%d" % i, "RoundedBox", [x, 2, z], [4, 4, 4], c, roundness=0.15, rot=[0, i * 25, 0]))
    d.add(part("BlockTop", "RoundedBox", [58.5, 6, 92], [4, 4, 4], "#ef476f", roundness=0.15, rot=[0, 40, 0]))
    return d


def lighting():
    return [Obj("Sun", pos=[36, 90, 100], rot=[48, 165, 0],
                components=[comp("Light", color=rgb("#fff1dc"), intensity=1.05, shadows=True, shadowDistance=260)]),
            Obj("Environment", components=[comp("Environment", ambient=rgb("#6b5d54"), skyTop=rgb("#fbf5ea"),
                                                skyBottom=rgb("#e9d8c0"), fogColor=rgb("#eadbc6"),
                                                fogStart=220, fogEnd=520)])]


def physics_settings():
    return Obj("PhysicsSettings", components=[comp("PhysicsSettings", gravity=[0, L.GRAVITY, 0])])


def music():
    return Obj("Music", components=[comp("AudioSource", clip="music", volume=0.35, loop=True, playOnAwake=True)])
