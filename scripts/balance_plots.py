#!/usr/bin/python3
"""Draws the balance sheet's plots from balance.json (toylaunch --balance).

    balance_plots.py DIR/balance.json DIR

For each mode played: the score distribution per hero (all cars) and per car
(all heroes) as box plots, and the cars x heroes mean score as a heat map:
DIR/score_by_hero_<mode>.png, DIR/score_by_car_<mode>.png,
DIR/score_heatmap_<mode>.png.

Exit status 3 when matplotlib is not installed (Debian: python3-matplotlib),
2 for a bad command line or sheet.
"""
import json
import os
import sys

CARS = ["Mustang", "G-Class", "Cobra", "Panzer", "Lotus", "Golf cart", "Anadol", "Murat 124"]
HEROES = ["Werewolf", "Medusa", "Minotaur", "Asimov", "BlockMan", "Knight", "Pirate", "Voodoo", "Ra",
          "Scarecrow", "YeniCherry", "Peelivan"]


def main(argv):
    if len(argv) != 3:
        print("usage: balance_plots.py BALANCE_JSON OUT_DIR", file=sys.stderr)
        return 2
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("balance_plots.py: matplotlib is not installed (apt-get install python3-matplotlib)", file=sys.stderr)
        return 3
    try:
        with open(argv[1], encoding="utf-8") as f:
            sheet = json.load(f)
        modes = sheet["modes"]
        games = sheet["games"]
    except (OSError, ValueError, KeyError, TypeError) as e:
        print(f"balance_plots.py: {argv[1]}: not a balance sheet ({e})", file=sys.stderr)
        return 2
    out = argv[2]

    for mode in modes:
        played = [g for g in games if g.get("mode") == mode]
        title = "wall" if mode == "wall" else "bowling"
        for key, names, fname in (("hero", HEROES, "score_by_hero"), ("car", CARS, "score_by_car")):
            data = [[g["totalScore"] for g in played if g.get(key) == i] for i in range(len(names))]
            fig, ax = plt.subplots(figsize=(10, 5))
            shown = [(n, d) for n, d in zip(names, data) if d]
            if shown:
                ax.boxplot([d for _, d in shown], labels=[f"{names.index(n)} {n}" for n, _ in shown])
            ax.set_title(f"Score per game by {key}, {title} mode ({len(played)} games)")
            ax.set_ylabel("game score")
            ax.tick_params(axis="x", rotation=45)
            fig.tight_layout()
            fig.savefig(os.path.join(out, f"{fname}_{mode}.png"), dpi=100)
            plt.close(fig)

        grid = [[float("nan")] * len(HEROES) for _ in CARS]
        for cell in sheet.get("summary", {}).get(mode, {}).get("carsByHeroes", []):
            if cell.get("games"):
                grid[cell["car"]][cell["hero"]] = cell["score"]["mean"]
        fig, ax = plt.subplots(figsize=(11, 5.5))
        im = ax.imshow(grid, cmap="viridis", aspect="auto")
        ax.set_xticks(range(len(HEROES)), [f"{i} {n}" for i, n in enumerate(HEROES)], rotation=45, ha="right")
        ax.set_yticks(range(len(CARS)), [f"{i} {n}" for i, n in enumerate(CARS)])
        for c in range(len(CARS)):
            for h in range(len(HEROES)):
                v = grid[c][h]
                if v == v:  # not NaN
                    ax.text(h, c, f"{v:.0f}", ha="center", va="center", fontsize=7, color="white")
        fig.colorbar(im, ax=ax, label="mean game score")
        ax.set_title(f"Mean score, cars x heroes, {title} mode")
        fig.tight_layout()
        fig.savefig(os.path.join(out, f"score_heatmap_{mode}.png"), dpi=100)
        plt.close(fig)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
