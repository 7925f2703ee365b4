"""What the component registry knows, as the game prints it
(`toylaunch --print registry`, read by sg/game.py).

The scene loader refuses unknown types and fields, so the generator writes
only fields that exist. Types nobody registers yet are reported, not guessed
away.
"""


class Schema:
    def __init__(self, registry_json):
        types = registry_json["types"]
        self.fields = {n: set(t["fields"]) for n, t in types.items()}
        self.ops = {n: set(t["ops"]) for n, t in types.items()}

    def known(self, type_):
        return type_ in self.fields


class GameFields:
    """Builds game component dicts, keeping only registered fields."""

    def __init__(self, schema, report):
        self.schema = schema
        self.report = report
        self.ops = {k: set(v) for k, v in schema.ops.items()}

    def __call__(self, type_, enabled=True, **values):
        c = {"type": type_}
        if not enabled:
            c["enabled"] = False
        if not self.schema.known(type_):
            self.report.append("not registered yet: %s (written with all its fields)" % type_)
            for k, v in values.items():
                if v is not None:
                    c[k] = v
            return c
        fields = self.schema.fields[type_]
        for k, v in values.items():
            if v is None:
                continue
            if k in fields:
                c[k] = v
            else:
                self.report.append("%s has no field %s: left out" % (type_, k))
        return c


def check_components(objects_json, schema, file_name, problems):
    """Every component type and field against the registry."""
    def walk(o, path):
        for c in o.get("components", []):
            t = c["type"]
            if not schema.known(t):
                problems.add("%s: type %s is not registered" % (file_name, t))
                continue
            for k in c:
                if k in ("type", "enabled"):
                    continue
                if k not in schema.fields[t]:
                    problems.add("%s: %s: %s has no field %s" % (file_name, path, t, k))
        for p in o.get("set", []):
            t = p["type"]
            for k in p:
                if k not in ("type", "path", "enabled") and schema.known(t) and k not in schema.fields[t]:
                    problems.add("%s: %s: %s has no field %s" % (file_name, path, t, k))
        for ch in o.get("children", []):
            walk(ch, path + "/" + ch.get("name", "?"))
    for o in objects_json:
        walk(o, "/" + o.get("name", "?"))
