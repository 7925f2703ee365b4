"""assets/scenes/demo.json: a small still life for the engine's smoke run and
the render tests. Engine components only: a lit table corner with a toy car,
blocks and a ball casting shadows, one camera and a line of text."""
from .core import Obj, comp, part, box_collider, sphere_collider, rgb
from . import cars


def build():
    objs = [
        Obj("PhysicsSettings", components=[comp("PhysicsSettings", gravity=[0, -30, 0])]),
        Obj("Sun", pos=[0, 20, 10], rot=[50, 150, 0],
            components=[comp("Light", color=rgb("#fff1dc"), intensity=1.1, shadows=True, shadowDistance=60)]),
        Obj("Environment", components=[comp("Environment", ambient=rgb("#6b5d54"), fogStart=80, fogEnd=200)]),
        Obj("Camera", pos=[4, 4.5, 7], components=[comp("VirtualCamera", priority=10, lookAt="/Car",
                                                        fieldOfView=50, followDamping=0)]),
        Obj("Floor", pos=[0, -0.5, 0], components=[box_collider([40, 1, 40])],
            children=[part("Boards", "Box", [0, 0, 0], [40, 1, 40], "#b07a48", pattern="WoodGrain",
                           pattern_colour="#8a5a32", pattern_scale=0.3)]),
        Obj("Wall", pos=[0, 6, -6], children=[part("Paper", "Box", [0, 0, 0], [40, 12, 0.4], "#f1dcc0",
                                                     pattern="Stripes", pattern_colour="#e6c9a6",
                                                     pattern_scale=0.5)]),
    ]
    car = Obj("Car", pos=[0, 0.47, 0], rot=[0, 35, 0])
    car.add(cars.mustang())
    objs.append(car)
    for i, (x, z, c) in enumerate([(-2.5, -1.5, "#118ab2"), (-1.6, -2.2, "#ffd166"), (2.4, -1.0, "#06d6a0")]):
        objs.append(Obj("Block%d" % i, pos=[x, 0.5, z], rot=[0, i * 20, 0], components=[box_collider([1, 1, 1])],
                        children=[part("Look", "RoundedBox", [0, 0, 0], [1, 1, 1], c, roundness=0.15)]))
    objs.append(Obj("Ball", pos=[1.6, 3.0, 1.2], components=[comp("Rigidbody", mass=0.5), sphere_collider(0.5)],
                    children=[part("Look", "Sphere", [0, 0, 0], [1, 1, 1], "#ef476f", pattern="Stripes",
                                   pattern_colour="#ffd166", pattern_scale=2, shine=0.8)]))
    canvas = Obj("Canvas", components=[comp("Canvas", sortingOrder=0),
                                       comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0])])
    canvas.add(Obj("Title", pos=[0, -120, 0], components=[
        comp("RectTransform", anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], size=[1000, 140]),
        comp("Text", text="toylaunch <color=#ffd60a>demo</color>", fontSize=80, color=rgb("#ffffff"),
             bold=True)]))
    objs.append(canvas)
    return {"name": "demo", "objects": [o.to_json() for o in objs]}
