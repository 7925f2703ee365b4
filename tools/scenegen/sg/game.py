"""The game's own tables, as the built game prints them:

    toylaunch --print tuning      the numbers of the drive, the aim, the launch
                                  and the flight, and where things start
    toylaunch --print registry    every component type with its fields (and
                                  their types) and its bindable operations

The generator writes only what the registry knows and places the car, the
rails and the hero where the game puts them, so neither is copied here.
"""
import json
import pathlib
import subprocess

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent.parent
DEFAULT_GAME = ROOT / "build" / "default" / "app" / "toylaunch"

_tables = {}
_sources = {}


class GameTablesError(Exception):
    pass


def _run(game, what):
    try:
        out = subprocess.run([str(game), "--print", what], check=True, capture_output=True, text=True).stdout
    except FileNotFoundError:
        raise GameTablesError("no game at %s: build it (scripts/build default) or pass --game" % game)
    except subprocess.CalledProcessError as e:
        raise GameTablesError("%s --print %s failed (%d): %s" % (game, what, e.returncode, e.stderr.strip()))
    return _parse(out, "%s --print %s" % (game, what))


def _parse(text, where):
    try:
        return json.loads(text)
    except json.JSONDecodeError as e:
        raise GameTablesError("%s: not JSON (line %d, column %d): %s" % (where, e.lineno, e.colno, e.msg))


def _read(path):
    try:
        return _parse(pathlib.Path(path).read_text(), str(path))
    except OSError as e:
        raise GameTablesError("%s: %s" % (path, e.strerror))


def load(game=None, tuning_file=None, registry_file=None):
    """Where to read the tables from: the files given, the rest from the game
    binary (by default the default build's). Each is read when first needed."""
    _tables.clear()
    _sources["game"] = pathlib.Path(game) if game else DEFAULT_GAME
    _sources["tuning"] = tuning_file
    _sources["registry"] = registry_file


# What each table must hold at its top, so an old binary or a wrong file is
# named as such rather than failing deep in the generator.
_TOP = {"tuning": ("start", "drive", "aim", "launch", "flight", "tutorial"), "registry": ("types",)}


def _table(name):
    if name not in _tables:
        f = _sources.get(name)
        where = f or "%s --print %s" % (_sources.get("game", DEFAULT_GAME), name)
        j = _read(f) if f else _run(_sources.get("game", DEFAULT_GAME), name)
        missing = [k for k in _TOP[name] if not isinstance(j, dict) or k not in j]
        if missing:
            raise GameTablesError("%s: no %s in the %s table" % (where, ", ".join(missing), name))
        _tables[name] = j
    return _tables[name]


def tuning():
    return _table("tuning")


def registry():
    return _table("registry")


def car_start():
    """The car's place at the head of the track (the round controller's carResetPosition)."""
    return tuple(tuning()["start"]["car"])


def colliders_at():
    """Where the round controller puts the rails ("Colliders") each round."""
    return tuple(tuning()["start"]["colliders"])


def tutorial():
    """The tutorial's numbers: the car's reset point, the creep-out line, the rates."""
    return tuning()["tutorial"]


def hero_start():
    """Where the hero leaves from with the car at its start."""
    return tuple(c + o for c, o in zip(car_start(), tuning()["start"]["heroFromCar"]))
