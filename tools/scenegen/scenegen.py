#!/usr/bin/env python3
"""Writes the game's content: assets/scenes/game.json, assets/scenes/main_menu.json,
assets/scenes/demo.json and the hero prefabs in assets/prefabs/. See README.md in this folder.

    tools/scenegen/scenegen.py            write the files
    tools/scenegen/scenegen.py --check    only compare: fail if a file would change
    tools/scenegen/scenegen.py --game build/asan/app/toylaunch   read another build's tables

It reads the game's tuning and component registry from the built game
(`toylaunch --print tuning|registry`), by default build/default/app/toylaunch.
"""
import argparse
import json
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from sg import demo, game, game_scene, menu_scene, tutorial_scene  # noqa: E402
from sg.core import dumps  # noqa: E402
from sg.schema import GameFields, Schema, check_components  # noqa: E402

ROOT = HERE.parent.parent


def build():
    schema = Schema(game.registry())
    notes = []
    g = GameFields(schema, notes)
    files = {}
    files["assets/scenes/game.json"] = game_scene.build(g)
    for name, pf in game_scene.hero_prefabs(g).items():
        files["assets/prefabs/%s.json" % name] = pf
    files["assets/scenes/demo.json"] = demo.build()
    files["assets/scenes/main_menu.json"] = menu_scene.build(g)
    files["assets/scenes/tutorial.json"] = tutorial_scene.build(g)
    for name, pf in tutorial_scene.prefabs(g).items():
        files["assets/prefabs/%s.json" % name] = pf
    return schema, notes, files


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="fail if the committed files differ from the generator")
    ap.add_argument("--strict", action="store_true", help="fail on unregistered types and fields too")
    ap.add_argument("--game", help="the built game whose tables to read (default %s)" % game.DEFAULT_GAME.relative_to(ROOT))
    ap.add_argument("--tuning", help="read the tuning from this file (the output of toylaunch --print tuning)")
    ap.add_argument("--registry", help="read the registry from this file (the output of toylaunch --print registry)")
    args = ap.parse_args()

    game.load(args.game, args.tuning, args.registry)
    try:
        schema, notes, files = build()
    except game.GameTablesError as e:
        print("scenegen:", e, file=sys.stderr)
        return 2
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
    if args.check and changed:
        print("out of date (run tools/scenegen/scenegen.py):", ", ".join(changed))
        return 1
    if not args.check:
        count = sum(1 for _ in json.dumps(files["assets/scenes/game.json"]))
        print("wrote %d files (%d changed); game.json %d kB" % (len(files), len(changed), count // 1024))
    if args.strict and (registry_problems or notes):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
