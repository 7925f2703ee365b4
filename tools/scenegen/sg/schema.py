"""What the component registry knows, read from the registration code.

The scene loader refuses unknown types and fields, so the generator reads the
`registry().add<T>("Name").field("x", ...).op("y", ...)` chains of the engine
and the game and writes only fields that exist. Types nobody registers yet
are reported, not guessed away.
"""
import pathlib
import re

ADD = re.compile(r'\.add<[^>]*>\(\s*"([A-Za-z_][A-Za-z0-9_]*)"\s*\)')
FIELD = re.compile(r'\.field\(\s*"([A-Za-z_][A-Za-z0-9_]*)"')
OP = re.compile(r'\.op\(\s*"([A-Za-z_][A-Za-z0-9_]*)"')
HELPER = re.compile(r'TypeBuilder<\w+>\s+(\w+)\s*\(\s*TypeBuilder<\w+>\s+\w+\s*\)\s*\{')


def _braced(text, open_at):
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return text[open_at:i]
    return text[open_at:]


class Schema:
    def __init__(self, root):
        self.fields = {}
        self.ops = {}
        self.sources = {}
        for folder in ("engine", "game"):
            for path in sorted(pathlib.Path(root, folder).rglob("*.cpp")):
                self._read(path)

    def _read(self, path):
        text = path.read_text(errors="replace")
        # helpers that take a TypeBuilder and add shared fields:
        #   template <class C> TypeBuilder<C> colliderFields(TypeBuilder<C> t) { t.field(...); return t; }
        helpers = {}
        for m in HELPER.finditer(text):
            body = _braced(text, m.end() - 1)
            helpers[m.group(1)] = (set(FIELD.findall(body)), set(OP.findall(body)))
        hits = list(ADD.finditer(text))
        for i, m in enumerate(hits):
            end = hits[i + 1].start() if i + 1 < len(hits) else len(text)
            chunk = text[m.end():end]
            # the chain ends at the statement's semicolon
            semi = chunk.find(";")
            if semi >= 0:
                chunk = chunk[:semi]
            name = m.group(1)
            self.fields.setdefault(name, set()).update(FIELD.findall(chunk))
            self.ops.setdefault(name, set()).update(OP.findall(chunk))
            before = text[max(0, m.start() - 80):m.start()]
            for h, (hf, ho) in helpers.items():
                if re.search(r"\b" + h + r"\(\s*\w*\s*$", before):
                    self.fields[name].update(hf)
                    self.ops[name].update(ho)
            self.sources[name] = str(path)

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
