#!/usr/bin/env python3
"""Speaks the tutorial's lines into WAV files with espeak-ng.

    tools/voice/speak.py --game build/default/app/toylaunch --out build/default/sounds

The lines come from the game itself (`toylaunch --print voice`), so the
spoken and the written instructions cannot drift apart. Each clip is written
as <out>/<clip>.wav beside <clip>.txt, the text it says; a clip whose text
has not changed is left alone. Without espeak-ng it says so and writes
nothing: the game then shows the instructions without speech.
"""
import argparse
import json
import pathlib
import shutil
import subprocess
import sys

VOICE = ["-v", "en-us", "-s", "150", "-p", "55"]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", required=True, help="the built toylaunch")
    ap.add_argument("--out", required=True, help="folder for the clips")
    args = ap.parse_args()
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    stamp = out / "voice.stamp"

    espeak = shutil.which("espeak-ng")
    if not espeak:
        print("speak.py: espeak-ng is not installed (scripts/deps installs it); the tutorial runs without speech",
              file=sys.stderr)
        stamp.write_text("no espeak-ng\n")
        return 0
    try:
        table = json.loads(subprocess.run([args.game, "--print", "voice"], check=True, capture_output=True,
                                          text=True).stdout)
    except (OSError, subprocess.CalledProcessError, json.JSONDecodeError) as e:
        print("speak.py: cannot read the lines from %s: %s" % (args.game, e), file=sys.stderr)
        return 1
    spoken = 0
    for c in table["clips"]:
        wav, txt = out / (c["clip"] + ".wav"), out / (c["clip"] + ".txt")
        text = c["text"].capitalize()  # capitals are read out letter by letter in places
        if wav.exists() and txt.exists() and txt.read_text() == text:
            continue
        tmp = wav.with_suffix(".wav.tmp")
        subprocess.run([espeak, *VOICE, "-w", str(tmp), text], check=True)
        tmp.replace(wav)
        txt.write_text(text)
        spoken += 1
    stamp.write_text("%d clips\n" % len(table["clips"]))
    print("speak.py: %d of %d clips spoken into %s" % (spoken, len(table["clips"]), out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
