#!/usr/bin/env python3
"""Writes the script of a long seeded random game for `tilvane --headless --script`.

The player opens the game through the help pages, then taps random points of the board at
random moments; every few seconds it presses the result screen's retry button, which starts
the next game once one has ended (on the game screen that press is one more tap on the
board, on the main menu it falls on the start button). Prints the simulated seconds.

usage: random_game.py SEED SECONDS OUT_FILE
"""
import random
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    seed, seconds, out = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    lines = ["wait 1", "press Icon_Start01", "wait 1", "press helpClose", "wait 1"]
    t = 3.0
    next_retry = 5.0
    while t < seconds:
        x = rng.uniform(20, 620)
        y = rng.uniform(150, 900)
        lines.append(f"tap {x:.0f} {y:.0f}")
        wait = rng.choice([0.2, 0.3, 0.5, 0.8, 1.2, 2.0])
        lines.append(f"wait {wait}")
        t += wait + 1 / 60  # a tap lasts one frame
        if t >= next_retry:
            lines.append("press Button_4")
            t += 1 / 60
            next_retry = t + 4.0
    lines.append("quit")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{t:.3f}")


if __name__ == "__main__":
    main()
