#!/usr/bin/env python3
"""Writes the game's content: assets/scenes/game.json, assets/scenes/demo.json
and the hero prefabs in assets/prefabs/. See README.md in this folder.

    tools/scenegen/scenegen.py            write the files, then look them over
    tools/scenegen/scenegen.py --check    only compare: fail if a file would change
"""
import argparse
import json
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from sg import checks, demo, game_scene  # noqa: E402
from sg.core import dumps  # noqa: E402
from sg.schema import GameFields, Schema, check_components  # noqa: E402

ROOT = HERE.parent.parent


def build():
    schema = Schema(ROOT)
    notes = []
    g = GameFields(schema, notes)
    files = {}
    files["assets/scenes/game.json"] = game_scene.build(g)
    for name, pf in game_scene.hero_prefabs(g).items():
        files["assets/prefabs/%s.json" % name] = pf
    files["assets/scenes/demo.json"] = demo.build()
    return schema, notes, files


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="fail if the committed files differ from the generator")
    ap.add_argument("--strict", action="store_true", help="fail on unregistered types and fields too")
    args = ap.parse_args()

    schema, notes, files = build()
    problems = set()
    prefabs = {}
    for rel, j in files.items():
        if rel.startswith("assets/prefabs/"):
            prefabs[pathlib.Path(rel).stem] = j
    checks.check_game(files["assets/scenes/game.json"], prefabs, problems)
    registry_problems = set()
    for rel, j in files.items():
        objs = j["objects"] if "objects" in j else [j["root"]]
        check_components(objs, schema, rel, registry_problems)

    changed = []
    for rel, j in sorted(files.items()):
        path = ROOT / rel
        text = dumps(j)
        old = path.read_text() if path.exists() else None
        if old != text:
            changed.append(rel)
            if not args.check:
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
    for n in sorted(set(notes)):
        print("note:", n)
    for p in sorted(registry_problems):
        print("registry:", p)
    for p in sorted(problems):
        print("CONTENT:", p)
    if args.check and changed:
        print("out of date (run tools/scenegen/scenegen.py):", ", ".join(changed))
        return 1
    if not args.check:
        count = sum(1 for _ in json.dumps(files["assets/scenes/game.json"]))
        print("wrote %d files (%d changed); game.json %d kB" % (len(files), len(changed), count // 1024))
    if problems or (args.strict and (registry_problems or notes)):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
