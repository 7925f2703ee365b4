"""A quick look-over of the written files before the engine ever loads them:
the names, tags and child indices the game looks up. The scene contract test
(tests/scene/game_scene_contract_test.cpp) checks the same through the engine;
this one runs without a build, so mistakes show up at generation time."""


class Node:
    def __init__(self, j, parent=None, active_above=True):
        self.j = j
        self.name = j.get("name", "")
        self.tag = j.get("tag", "")
        self.active_self = j.get("active", True)
        self.active = active_above and self.active_self
        self.parent = parent
        self.types = [c["type"] for c in j.get("components", [])]
        self.children = [Node(c, self, self.active) for c in j.get("children", [])]

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()

    def comps(self, t):
        return [c for c in self.j.get("components", []) if c["type"] == t]


def check_game(scene, prefabs, problems):
    roots = [Node(o) for o in scene["objects"]]
    every = [n for r in roots for n in r.walk()]

    def need(cond, msg):
        if not cond:
            problems.add(msg)

    def named(n, active=True):
        return [x for x in every if x.name == n and (x.active or not active)]

    def tagged(t):
        return [x for x in every if x.tag == t and x.active]

    top = [r.name for r in roots]
    man = [i for i, r in enumerate(roots) if r.tag == "Man"]
    need(man and "LevelSelect" in top and "Cars" in top and man[0] < top.index("LevelSelect") < top.index("Cars"),
         "order: the hero object, then LevelSelect, then Cars")

    for n in ["Canvas", "txtScore", "txtCar", "txtSummary", "angleText", "txtNotif", "pnlSummary", "txtStartText",
              "angleMove", "angleBase", "pnlGameOver", "pnlPause", "Joystick", "Colliders", "Cars", "AllPowerUps",
              "jetPackNozzle", "RocketEffect", "Magnet", "sideParticles", "Speedlines", "Breakable", "PanzerShot",
              "PE_CarBrokenGlass", "LevelSelect", "Shelves_Open", "100", "400", "BreakablesMan", "BreakablesCar"]:
        need(len(named(n)) >= 1, "no active object named %s" % n)
    for n in ["Canvas", "txtScore", "txtCar", "Joystick", "Cars", "AllPowerUps", "Magnet", "LevelSelect"]:
        need(len(named(n, active=False)) == 1, "more than one object named %s" % n)
    for t, k in [("PU_Gold", 10), ("PU_JetPack", 2), ("PU_Rocket", 2), ("PU_Life", 2), ("PU_Obstacle", 1),
                 ("SlowArea", 1), ("BreakableCar", 2), ("BreakableMan", 1), ("WaspPath", 2), ("PE", 1), ("Man", 1)]:
        need(len(tagged(t)) >= k, "fewer than %d active objects tagged %s" % (k, t))
    for t in ("PE", "Man", "PU_Obstacle", "SlowArea"):
        need(len(tagged(t)) == 1, "exactly one object should be tagged %s" % t)
    gm = [x for x in every if x.tag == "GameManager"]
    need(len(gm) == 1 and not gm[0].active_self and "gamePlayManager" in gm[0].types,
         "the round controller's object: one, tagged GameManager, inactive")

    pe = tagged("PE")[0]
    need(len(pe.children) >= 14 and all("ParticleSystem" in c.types for c in pe.children[:14]),
         "PE needs 14 particle children")
    apu = named("AllPowerUps")[0]
    need(len(apu.children) == 18, "AllPowerUps needs 18 children")
    for i, c in enumerate(apu.children):
        need(c.children and "MeshRenderer" in c.children[0].types, "power-up %d: child 0 needs a mesh renderer" % i)
        need("genericTurn" in c.types, "power-up %d needs a genericTurn" % i)
    for i in (11, 15):
        m = apu.children[i]
        need(m.tag == "PU_Mine" and len(m.children) >= 2 and m.children[0].children, "child %d is a mine" % i)
        need(m.children[0].children[0].tag == "Net" and "BoxCollider" in m.children[0].children[0].types,
             "mine %d: its web is tagged Net with a trigger" % i)
    for c in tagged("PU_Gold"):
        need("genericMove" in c.types and "BoxCollider" in c.types and c.children, "coin %s" % c.name)
    for t in ("PU_JetPack", "PU_Rocket", "PU_Life"):
        for c in tagged(t):
            need("BoxCollider" in c.types, "%s needs a box collider" % c.name)
    for c in tagged("BreakableCar") + tagged("BreakableMan"):
        need(c.children and len(c.comps("AudioSource")) >= 2, "breakable %s: look and two sounds" % c.name)
    wasp = tagged("PU_Obstacle")[0]
    need(len(wasp.children) >= 3 and "Animator" in wasp.children[2].types, "the wasp's child 2 has an animator")

    shelves = named("Shelves_Open", active=False)
    need(len(shelves) == 2 and sum(1 for s in shelves if s.active) == 1, "two shelves, one of them active")
    for s in shelves:
        baskets = [c for c in s.children if c.tag == "Score"]
        need(len(baskets) >= 10, "a shelf holds ten baskets")
        for b in baskets:
            need(b.name.isdigit(), "basket %s is named by its points" % b.name)
            need(len(b.children) >= 2, "basket %s: figure as child 1" % b.name)
            fig = b.children[1]
            for t in ("Animator", "AudioSource", "ActivatePuff"):
                need(t in fig.types, "figure %s needs %s" % (fig.name, t))
            anchors = [x for x in s.walk() if x.name == "Anchor_" + fig.name]
            need(len(anchors) == 1, "figure %s needs its anchor in the same shelf" % fig.name)
        for i in (1, 3, 5, 8):
            need("genericMove" in s.children[i].types, "shelf child %d needs a genericMove" % i)

    car = named("Cars")[0]
    order = ["Ford_Mustang", "G_Class", "Shelby_Cobra", "Panzer_III", "Lotus_Seven", "Golf_Cart", "Anadol",
             "Murat_124"]
    need([c.name for c in car.children[:8]] == order, "car models in carousel order")
    for c in car.children[:8]:
        need(len(c.children) >= 6 and "ParticleSystem" in c.children[5].types, "%s: exhaust as child 5" % c.name)
    need(len(car.comps("BoxCollider")) == 2 and car.comps("Rigidbody") and car.comps("AudioSource"),
         "the car: body, two box colliders, engine sound")

    hero = tagged("Man")[0]
    need(len(hero.comps("AudioSource")) >= 10, "the hero object's sound list has 10 entries")
    for name, pf in prefabs.items():
        r = Node(pf["root"])
        need(len(r.children) == 6 and all("Rigidbody" in c.types for c in r.children), "%s: six bodies" % name)
        need("manCollisions" in r.children[1].types, "%s: torso (child 1) has manCollisions" % name)

    for n in ("colFloor", "colCeeling", "colCrossWall", "sofa", "table", "lamp"):
        for x in named(n):
            need(x.tag == "Ground", "%s is tagged Ground" % n)
            bc = x.comps("BoxCollider")
            need(any(c.get("isTrigger") for c in bc) and any(not c.get("isTrigger") for c in bc),
                 "%s has a solid box and a trigger" % n)
    for i in range(5):
        need(len(named("cam%d" % i, active=False)) == 1, "one cam%d" % i)
    summ = named("pnlSummary")[0]
    need(all(c.children and "Text" in c.children[0].types for c in summ.children[:5]), "summary rows with text")
    go = named("pnlGameOver")[0]
    need("Text" in go.children[0].types, "game-over panel: text as child 0")
    canvas = named("Canvas")[0]
    need(len(canvas.children) >= 3, "Canvas has a third child")
    js = named("Joystick")[0]
    need(js.children and js.children[0].children, "joystick base and handle")
    se = [x for x in every if "ScreenEffect" in x.types]
    need(len(se) == 1 and all(c.comps("Image") and not c.comps("Image")[0].get("picture") for c in se[0].children),
         "screen effect slots: images without a picture")
