#!/usr/bin/python3
"""Generates the launch picture, res/launch.png: what the window shows first, while the game
builds its menu, as a phone shows an app's launch screen.

The picture is the game's icon with a soft shadow, on a transparent ground: the game draws it
in the middle of the menu's sand colour, so it stays small (decoded, a few hundred kilobytes
rather than a whole frame's three megabytes).

Run from the repository root:  python3 tools/resgen/gen_launch.py [--out DIR]
The output is the same on every run.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# gen_images first: without Pillow it runs this script again with the system's Python.
from gen_images import game_icon  # noqa: E402
from draw import Canvas, SAND_DARK, rgba  # noqa: E402

ICON = 240    # the icon's side, in frame pixels
MARGIN = 16   # room for the shadow


def launch_picture():
    side = ICON + 2 * MARGIN
    cv = Canvas(side, side)
    for i, alpha in enumerate((18, 26, 36)):
        inset = MARGIN - 4 * (2 - i)
        cv.rrect(inset, inset + 6, side - inset, side - inset + 6, 0.22 * (side - 2 * inset), rgba(SAND_DARK, alpha))
    cv.paste(game_icon(ICON), MARGIN, MARGIN)
    return cv


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default="res", help="resource folder (default: res)")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    launch_picture().save(os.path.join(args.out, "launch.png"))
    print("wrote launch")


if __name__ == "__main__":
    main()
