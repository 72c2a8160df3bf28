#!/usr/bin/env python3
"""Plays long seeded random games headless and keeps a dump of the game every so often, to
show that a change of the code leaves play as it was: run it before and after, then compare
the two folders with `diff -r`.

The player opens the game through the help pages, then mixes taps, sideways and downward
swipes, keys, the pause panel and trips to the background at random moments, and every few
seconds asks for a new game with the confirm key (the result screen's retry; on the game
screen it does nothing, or closes the pause panel). The random moments and points come from
the seed, so the same seed writes the same script; the game itself runs with that seed too.

usage: seeded_games.py EXE OUT_DIR [--seconds S] [--seed N] [--every S] [--resources DIR]
       [--device WxH ...]
Writes OUT_DIR/WxH/script.txt and OUT_DIR/WxH/NNNN.json, one dump every --every seconds.
"""
import argparse
import os
import random
import subprocess
import sys

DEVICES = ["640x1136", "640x960", "768x1024", "1080x1920"]
CANVAS_HEIGHT = 1136  # the frame's height; the width follows the device's shape
BOARD_BOTTOM = 100    # the strip under the board
FRAME = 1 / 60
DATE = "2026-03-14T10:00:00"


def canvas_width(device):
    w, h = (int(v) for v in device.split("x"))
    return CANVAS_HEIGHT * w // h


class Writer:
    """Collects script lines and keeps the script's own clock, to place the dumps."""

    def __init__(self, out_dir, every):
        self.lines = []
        self.t = 0.0
        self.out_dir = out_dir
        self.every = every
        self.next_dump = every
        self.dumps = 0

    def cmd(self, line):
        self.lines.append(line)

    def wait(self, seconds):
        self.lines.append(f"wait {seconds}")
        self.t += seconds
        while self.t >= self.next_dump:
            self.dumps += 1
            self.lines.append(f"dump {os.path.join(self.out_dir, f'{self.dumps:04d}.json')}")
            self.next_dump += self.every


def swipe(w, points):
    x, y = points[0]
    w.cmd(f"down {x:.0f} {y:.0f}")
    for x, y in points[1:]:
        w.wait(FRAME)
        w.cmd(f"move {x:.0f} {y:.0f}")
    w.wait(FRAME)
    w.cmd(f"up {x:.0f} {y:.0f}")


def one_input(w, rng, width):
    x = rng.uniform(20, width - 20)
    y = rng.uniform(BOARD_BOTTOM + 50, CANVAS_HEIGHT - 200)
    kind = rng.choices(["tap", "side", "fall", "key", "pause", "away"],
                       weights=[40, 20, 8, 25, 4, 3])[0]
    if kind == "tap":
        w.cmd(f"tap {x:.0f} {y:.0f}")
    elif kind == "side":
        dx = rng.choice([-1, 1]) * rng.uniform(60, 300)
        swipe(w, [(x, y), (x + dx / 2, y), (x + dx, y + rng.uniform(-20, 20))])
    elif kind == "fall":
        swipe(w, [(x, y), (x, y - 40), (x + rng.uniform(-10, 10), y - 120)])
    elif kind == "key":
        w.cmd("key " + rng.choice(["left", "right", "down", "left repeat", "right repeat"]))
    elif kind == "pause":
        w.cmd("key pause")
        w.wait(rng.choice([0.5, 1.0]))
        w.cmd(rng.choice(["key pause", "press Icon_PaStart01"]))
    else:
        w.cmd("background")
        w.wait(rng.choice([0.5, 2.0]))
        w.cmd("foreground")


def write_script(device, seed, seconds, every, out_dir):
    rng = random.Random(f"{seed}-{device}")
    width = canvas_width(device)
    w = Writer(out_dir, every)
    w.cmd(f"option --seed {seed}")
    w.cmd(f"option --date {DATE}")
    w.wait(1)
    w.cmd("press Icon_Start01")
    w.wait(1)
    w.cmd("press helpClose")
    w.wait(1)
    next_retry = w.t + 5
    while w.t < seconds:
        one_input(w, rng, width)
        w.wait(rng.choice([0.1, 0.2, 0.3, 0.5, 0.8, 1.2, 2.0]))
        if w.t >= next_retry:
            w.cmd("key confirm")
            next_retry = w.t + 4
    w.cmd("quit")
    return "\n".join(w.lines) + "\n", w.dumps


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("exe")
    p.add_argument("out_dir")
    p.add_argument("--seconds", type=float, default=1230)
    p.add_argument("--seed", type=int, default=16)
    p.add_argument("--every", type=float, default=3)
    p.add_argument("--resources")
    p.add_argument("--device", action="append")
    a = p.parse_args()
    failed = False
    for device in a.device or DEVICES:
        out = os.path.abspath(os.path.join(a.out_dir, device))
        os.makedirs(out, exist_ok=True)
        script, dumps = write_script(device, a.seed, a.seconds, a.every, out)
        path = os.path.join(out, "script.txt")
        with open(path, "w") as f:
            f.write(script)
        data = os.path.join(out, "data")
        log = os.path.join(out, "log.txt")
        subprocess.run(["rm", "-rf", data, log], check=True)
        cmd = [a.exe, "--headless", "--device", device, "--data-dir", data,
               "--log", log, "--script", path]
        if a.resources:
            cmd += ["--resources", a.resources]
        run = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        print(f"{device}: {a.seconds:.0f} s, {dumps} dumps, exit {run.returncode}")
        failed |= run.returncode != 0
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
