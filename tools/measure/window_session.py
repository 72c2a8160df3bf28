#!/usr/bin/env python3
"""The windowed measurements, under a private Xvfb, all in one run:

  - CPU seconds per displayed second of tilvane in its window (software path, SDL's disk audio
    driver writing to /dev/null: it sleeps a buffer at a time as a sound card does, and it
    opens a second device, as a sound server does) at the main menu, at the menu once it
    stands still, in play, on the pause panel and minimised (the window unmapped), from each
    thread's exact run time in /proc (schedstat, see procstat.py) over SECONDS each, and the X
    server's CPU over the same stretch (its share of drawing the window); its peak resident
    memory at the end; in play once more with every frame drawn whole (TILVANE_REDRAW=whole);
  - the same at the main menu and in play of each peer puzzle game found (ltris, gemdropx),
    same display, same audio driver;
  - launch to first content: the time from the launch until a window of the display shows
    anything but black (polled through Xlib, tools/measure/xscreen.py), over several launches,
    for tilvane and the peers; and process start to first presented frame
    (TILVANE_EXIT_AFTER_FIRST_FRAME makes tilvane print the monotonic clock when its first
    frame is shown, and end).

The window is driven with xdotool clicks at the points widget_points reports. Prints one JSON
object. Needs Xvfb and xdotool (scripts/setup --bench installs them).

usage: window_session.py TILVANE WIDGET_POINTS RESOURCE_ROOT [SECONDS]
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import procstat  # noqa: E402

import xscreen  # noqa: E402

# Each peer with the key that starts a game from its menu (None: only its menu is measured).
PEERS = [("ltris", "/usr/games/ltris", None), ("gemdropx", "/usr/games/gemdropx", "space")]
SCREEN = "1280x1400x24"
SETTLE = 2.0  # seconds from launch (or a click) to the start of a measurement
# The games are seeded: the same blocks come in every run, so that runs compare (the peers
# cannot be seeded).
SEED = "1"
STARTUP_RUNS = 7


class Xvfb:
    """A private X server on the first display number from 90 on that it can take: the lock file
    must name its own process (other sessions on the machine may start displays meanwhile).
    Low numbers are left alone: a display :0 may be reached by some clients elsewhere."""

    def __init__(self):
        for n in range(90, 200):
            if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
                continue
            # A black root: a window shows black until its program draws (first content).
            self.proc = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", SCREEN, "-br", "-nolisten", "tcp"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if self._serving(n):
                self.display = f":{n}"
                return
            self.close()
        raise RuntimeError("Xvfb did not start on any free display")

    def _serving(self, n):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and self.proc.poll() is None:
            try:
                with open(f"/tmp/.X{n}-lock") as f:
                    ours = int(f.read().strip() or 0) == self.proc.pid
            except (OSError, ValueError):
                ours = False
            if ours and os.path.exists(f"/tmp/.X11-unix/X{n}"):
                return True
            time.sleep(0.05)
        return False

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=15).stdout


def window_origin(env, title):
    wid = xdotool(env, "search", "--sync", "--onlyvisible", "--name", f"^{title}$").split()[0]
    geo = dict(line.split("=", 1) for line in xdotool(env, "getwindowgeometry", "--shell", wid).split())
    return wid, int(geo["X"]), int(geo["Y"])


def click(env, origin, point):
    _, x0, y0 = origin
    xdotool(env, "mousemove", "--sync", str(x0 + int(point[0])), str(y0 + int(point[1])), "click", "1")


def shot(env, name):
    """With BENCH_SHOTS=DIR, keeps a picture of the display (PPM) to check by eye what a
    measurement saw."""
    folder = os.environ.get("BENCH_SHOTS")
    if folder:
        screen = xscreen.Screen(env["DISPLAY"])
        try:
            xscreen.save_ppm(screen.grab(), os.path.join(folder, name + ".ppm"))
        finally:
            screen.close()


def measure(pid, seconds, xserver):
    x = procstat.CpuMeter(xserver)
    game = procstat.CpuMeter(pid)
    t0 = time.monotonic()
    per_s, series = procstat.sample(pid, seconds, meter=game)
    wall = time.monotonic() - t0
    x_per_s = x.read() / wall
    threads = {name: round(s / wall, 4) for name, s in game.by_name().items()}
    return {"cpu_per_s": round(per_s, 4), "x_per_s": round(x_per_s, 4), "threads": threads, "series": series}


def past_the_help(tilvane, resources, env, data_dir):
    """The help pages come before the first game only: go through them once, headless."""
    setup = os.path.join(data_dir, "setup.txt")
    with open(setup, "w") as f:
        f.write("wait 1\npress Icon_Start01\nwait 1\npress helpClose\nwait 1\nquit\n")
    subprocess.run([tilvane, "--headless", "--data-dir", data_dir, "--resources", resources, "--script", setup],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=60)


def game_session(tilvane, points, resources, env, data_dir, seconds, xserver):
    past_the_help(tilvane, resources, env, data_dir)
    out = {}
    log = open(os.path.join(data_dir, "window.log"), "w")
    proc = subprocess.Popen([tilvane, "--seed", SEED, "--data-dir", data_dir, "--resources", resources], env=env,
                            stdout=log, stderr=log)
    try:
        origin = window_origin(env, "Tilvane")
        time.sleep(SETTLE)
        out["menu"] = measure(proc.pid, seconds, xserver)
        shot(env, "menu")
        out["still menu"] = measure(proc.pid, seconds, xserver)
        click(env, origin, points["start"])
        time.sleep(SETTLE)
        out["play"] = measure(proc.pid, seconds, xserver)
        shot(env, "play")
        click(env, origin, points["pause"])
        time.sleep(SETTLE)
        out["paused"] = measure(proc.pid, seconds, xserver)
        shot(env, "paused")
        click(env, origin, points["continue"])
        time.sleep(0.5)
        xdotool(env, "windowunmap", "--sync", origin[0])
        time.sleep(SETTLE)
        out["minimised"] = measure(proc.pid, seconds, xserver)
        xdotool(env, "windowmap", "--sync", origin[0])
        time.sleep(0.5)
        out["peak_rss_kb"] = procstat.peak_rss_kb(proc.pid)
        out["alive"] = proc.poll() is None
    finally:
        stop(proc)
        log.close()
    return out


def whole_redraw_play(tilvane, points, resources, env, data_dir, seconds, xserver):
    """Play once more, with every frame drawn and shown whole: what partial redraw saves."""
    past_the_help(tilvane, resources, env, data_dir)
    proc = subprocess.Popen([tilvane, "--seed", SEED, "--data-dir", data_dir, "--resources", resources],
                            env=dict(env, TILVANE_REDRAW="whole"), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        origin = window_origin(env, "Tilvane")
        time.sleep(SETTLE)
        click(env, origin, points["start"])
        time.sleep(SETTLE)
        return measure(proc.pid, seconds, xserver)
    finally:
        stop(proc)


def peer_session(path, start_key, env, home, seconds, xserver):
    """The peer at its menu and, with a start key, in play; one more launch if it ends before
    the measurement starts."""
    penv = dict(env, HOME=home)
    failure = None
    for _ in range(2):
        log_path = os.path.join(home, "peer.log")
        with open(log_path, "w") as log:
            proc = subprocess.Popen([path], env=penv, stdout=log, stderr=log, cwd=home)
            try:
                time.sleep(SETTLE)
                if proc.poll() is None:
                    out = {"menu": measure(proc.pid, seconds, xserver)}
                    shot(env, os.path.basename(path))
                    if start_key:
                        xdotool(env, "search", "--sync", "--onlyvisible", "--class", os.path.basename(path),
                                "key", "--window", "%1", start_key)
                        time.sleep(SETTLE)
                        out["play"] = measure(proc.pid, seconds, xserver)
                        shot(env, os.path.basename(path) + "-play")
                    out["peak_rss_kb"] = procstat.peak_rss_kb(proc.pid)
                    if proc.poll() is None:
                        return out
            finally:
                stop(proc)
        with open(log_path) as f:
            lines = f.read().strip().splitlines()
        failure = f"ended early (exit {proc.returncode}): " + (lines[-1] if lines else "no output")
    return {"error": failure}


def first_content(cmd, env, cwd, display):
    """Launch to the first non-black pixel of a window, median of several launches (ms)."""
    runs = []
    screen = xscreen.Screen(display)
    try:
        for _ in range(STARTUP_RUNS):
            t0 = time.monotonic_ns()
            proc = subprocess.Popen(cmd, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                seen = screen.first_content(proc)
            finally:
                stop(proc)
            if seen is None:
                return {"error": "no window content within 10 s"}
            runs.append((seen - t0) / 1e6)
    finally:
        screen.close()
    return {"median_ms": round(statistics.median(runs), 1), "min_ms": round(min(runs), 1),
            "max_ms": round(max(runs), 1), "runs": len(runs)}


def startup(tilvane, resources, env, data_dir):
    runs = []
    fenv = dict(env, TILVANE_EXIT_AFTER_FIRST_FRAME="1")
    for _ in range(STARTUP_RUNS):
        t0 = time.monotonic_ns()
        p = subprocess.run([tilvane, "--data-dir", data_dir, "--resources", resources], env=fenv,
                           capture_output=True, text=True, timeout=60)
        t2 = time.monotonic_ns()
        stamp = [line for line in p.stdout.splitlines() if line.startswith("first-frame ")]
        if not stamp:
            return {"error": "no first-frame line (exit %d)" % p.returncode}
        runs.append({"first_frame_ms": (int(stamp[0].split()[1]) - t0) / 1e6, "exit_ms": (t2 - t0) / 1e6})
    firsts = [r["first_frame_ms"] for r in runs]
    return {"median_ms": round(statistics.median(firsts), 1), "min_ms": round(min(firsts), 1),
            "max_ms": round(max(firsts), 1), "runs": len(runs),
            "median_exit_ms": round(statistics.median(r["exit_ms"] for r in runs), 1)}


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    tilvane, widget_points, resources = sys.argv[1:4]
    seconds = float(sys.argv[4]) if len(sys.argv) == 5 else 20.0
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(json.dumps({"error": f"{tool} is missing (scripts/setup --bench installs it)"}))
            return
    points = json.loads(subprocess.run([widget_points], capture_output=True, text=True, check=True).stdout)
    work = tempfile.mkdtemp(prefix="tilvane-bench-")
    xvfb = Xvfb()
    result = {"seconds": seconds, "display": SCREEN}
    try:
        env = dict(os.environ, DISPLAY=xvfb.display, SDL_AUDIODRIVER="disk",
                   SDL_DISKAUDIOFILE=os.devnull, TILVANE_RENDERER="software")
        env.pop("SDL_VIDEODRIVER", None)
        game_dir, whole_dir = os.path.join(work, "game"), os.path.join(work, "whole")
        os.makedirs(game_dir)
        os.makedirs(whole_dir)
        result["game"] = game_session(tilvane, points, resources, env, game_dir, seconds, xvfb.proc.pid)
        result["game"]["play, drawn whole"] = whole_redraw_play(tilvane, points, resources, env, whole_dir, seconds,
                                                                xvfb.proc.pid)
        result["peers"] = {}
        result["first_content"] = {"tilvane": first_content([tilvane, "--data-dir", game_dir, "--resources", resources],
                                                            env, None, xvfb.display)}
        for name, path, start_key in PEERS:
            if os.path.exists(path):
                home = os.path.join(work, name)
                os.makedirs(home)
                result["peers"][name] = peer_session(path, start_key, env, home, seconds, xvfb.proc.pid)
                result["first_content"][name] = first_content([path], dict(env, HOME=home), home, xvfb.display)
        start_dir = os.path.join(work, "startup")
        os.makedirs(start_dir)
        result["startup"] = startup(tilvane, resources, env, start_dir)
    finally:
        xvfb.close()
        shutil.rmtree(work, ignore_errors=True)
    print(json.dumps(result))


if __name__ == "__main__":
    main()
