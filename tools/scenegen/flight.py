#!/usr/bin/env python3
"""The expected drive and flight for the room's numbers, without the engine.

    tools/scenegen/flight.py              table of hold time x car
    tools/scenegen/flight.py --hero Medusa
    tools/scenegen/flight.py --game build/asan/app/toylaunch

A point-mass model of what the game code does with the scene's numbers, with
the game's own tuning (`toylaunch --print tuning`; the figures below are the
values it printed when this was written):
  - the car accelerates at 15 (18 for the fast car) along -z, mass-independent,
    with the body's drag v' = v / (1 + d dt) each 0.02 s step; in the slow
    area its speed is first cut to a thousandth, then it accelerates at 0.9 x
    while held; the angle rises 20 deg/s (15.5 for the golf cart) and the throw
    comes at release, at 65 degrees or when the car leaves the slow area;
  - the hero appears 3.5 above and 2 ahead of the car at rest; for 0.3 s its
    torso is pushed each step with the force (0, angle/30, -1) * 0.02 *
    (carSpeed * 4000 + 2100) (x2 car speed for the fasterThrow car; Medusa
    25 and 1900), and the joints carry the push to the whole rag doll, so it
    moves as its total mass;
  - then it flies under gravity with the same drag, sliding along the ceiling.
It tells whether the hero reaches the shelves and at what height; the rag doll
in the engine tumbles and bounces, so this is the plan, and the autoplay bot's
report is the proof.
"""
import argparse
import sys
import pathlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from sg import game as G, layout as L  # noqa: E402

DT = 0.02
# The cars whose perk changes the drive or the launch (the game names them by
# their model's object name).
CARS = {"Ford_Mustang": (), "Lotus_Seven": ("fasterCar",), "Golf_Cart": ("slowAngleRise",),
        "Anadol": ("fasterThrow",)}


def car_numbers(perks):
    """(acceleration, angle rise, throw speed factor) of a car with these perks."""
    T = G.tuning()
    accel = T["drive"]["fastDrive" if "fasterCar" in perks else "drive"]
    rise = T["aim"]["angleRise"]["slowAngleRise" if "slowAngleRise" in perks else "base"]
    factor = T["launch"]["throwSpeedFactor"]["fasterThrow" if "fasterThrow" in perks else "base"]
    return accel, rise, factor


def drive(hold, accel, rise):
    """Returns (speed, z, angle, how) at the throw."""
    T = G.tuning()
    v, z = 0.0, G.car_start()[2]
    s0, s1 = L.SLOW_Z
    while z > s0:
        v = (v + accel * DT) / (1 + L.CAR_DRAG * DT)
        z -= v * DT
    v *= T["drive"]["slowAreaFactor"]
    angle, t = 0.0, 0.0
    top = T["aim"]["maxThrowAngle"]
    while True:
        v = (v + T["drive"]["slowAreaDrive"] * accel * DT) / (1 + L.CAR_DRAG * DT)
        z -= v * DT
        t += DT
        angle += rise * DT
        if z <= s1:
            return v, z, angle, "left the slow area"
        if angle >= top:
            return v, z, angle, "%g degrees" % top
        if t >= hold:
            return v, z, angle, "released"


def fly(speed, z_car, angle, hero="base", mass=None, drag=None):
    """hero: "base" or "smoothFly" (Medusa's launch)."""
    T = G.tuning()["launch"]
    divisor, base = T["divisor"][hero], T["base"][hero]
    m = mass or sum(L.HERO_MASSES)
    d = L.HERO_DRAG if drag is None else drag
    g = -L.GRAVITY
    start, car = G.hero_start(), G.car_start()
    y, z = start[1], z_car + (start[2] - car[2])
    vy = vz = 0.0
    t = 0.0
    ceiling = False
    peak = y
    push = DT * (speed * T["perSpeed"] + base)
    while t < 15.0:
        if t < T["seconds"] - 1e-9:
            vy += (angle / divisor) * push / m * DT
            vz += -1.0 * push / m * DT
        vy -= g * DT
        vy /= 1 + d * DT
        vz /= 1 + d * DT
        y += vy * DT
        z += vz * DT
        t += DT
        peak = max(peak, y)
        if y > L.CEILING_Y - 1.0:
            # the ceiling is slippery: the bump costs the forward speed only
            # the friction (averaged with the ceiling's 0) times the bump
            if vy > 0:
                vz += (L.HERO_FRICTION / 2) * vy * (1 if vz < 0 else -1)
            y, vy, ceiling = L.CEILING_Y - 1.0, 0.0, True
        if z <= L.CROSS_WALL_Z + 1.0:
            return {"wall": True, "t": t, "y": y, "peak": peak, "ceiling": ceiling}
        if y <= 1.0:
            return {"wall": False, "t": t, "z": z, "peak": peak, "ceiling": ceiling}
    return {"wall": False, "t": t, "z": z, "peak": peak, "ceiling": ceiling}


def row(result):
    if result["wall"]:
        s = "wall y %4.0f at %.1f s" % (result["y"], result["t"])
    else:
        s = "floor z %4.0f at %.1f s" % (result["z"], result["t"])
    return s + (" (ceiling)" if result["ceiling"] else "")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--hero", default="Werewolf", help="Medusa flies steeper and softer (the smoothFly launch)")
    ap.add_argument("--holds", type=float, nargs="*", default=[0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 3.25, 4.0])
    ap.add_argument("--game", help="the built game whose tuning to use (default %s)" % G.DEFAULT_GAME)
    ap.add_argument("--tuning", help="read the tuning from this file (the output of toylaunch --print tuning)")
    args = ap.parse_args()
    G.load(args.game, args.tuning)
    try:
        G.tuning()
    except G.GameTablesError as e:
        print("flight:", e, file=sys.stderr)
        return 2
    hero = "smoothFly" if args.hero == "Medusa" else "base"
    print("room: shelves' front z %.0f, ceiling y %.0f, slow area z %.0f..%.0f, gravity %.0f, car drag %.2f, "
          "hero mass %.1f drag %.2f" % (L.CROSS_WALL_Z, L.CEILING_Y, L.SLOW_Z[0], L.SLOW_Z[1], L.GRAVITY,
                                        L.CAR_DRAG, sum(L.HERO_MASSES), L.HERO_DRAG))
    for car, perks in CARS.items():
        accel, rise, factor = car_numbers(perks)
        print("\n%s" % car)
        for hold in args.holds:
            v, z, angle, how = drive(hold, accel, rise)
            r = fly(v * factor, z, angle, hero)
            print("  hold %4.2f s: angle %4.1f, speed %4.1f, thrown at z %5.1f (%s) -> %s"
                  % (hold, angle, v * factor, z, how, row(r)))


if __name__ == "__main__":
    sys.exit(main())
