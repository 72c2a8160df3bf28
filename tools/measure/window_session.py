#!/usr/bin/env python3
"""The windowed measurements, under a private Xvfb, all in one run:

  - CPU seconds per displayed second of tilvane in its window (software path, dummy audio
    driver) at the main menu, in play, on the pause panel and minimised (the window unmapped),
    from /proc/PID/stat over SECONDS each; its peak resident memory at the end;
  - the same at the main menu of each peer puzzle game found (ltris, gemdropx), same display,
    same audio driver;
  - process start to first presented frame, over several launches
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

PEERS = [("ltris", "/usr/games/ltris"), ("gemdropx", "/usr/games/gemdropx")]
SCREEN = "1280x1400x24"
SETTLE = 2.0  # seconds from launch (or a click) to the start of a measurement
STARTUP_RUNS = 7


def free_display():
    for n in range(90, 200):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return n
    raise RuntimeError("no free X display number")


class Xvfb:
    def __init__(self):
        self.n = free_display()
        self.display = f":{self.n}"
        self.proc = subprocess.Popen(["Xvfb", self.display, "-screen", "0", SCREEN, "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while not os.path.exists(f"/tmp/.X11-unix/X{self.n}"):
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise RuntimeError("Xvfb did not start")
            time.sleep(0.05)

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
    """With BENCH_SHOTS=DIR and xwd at hand, keeps a screen dump of the display (to check by eye
    what a measurement saw)."""
    folder = os.environ.get("BENCH_SHOTS")
    if folder and shutil.which("xwd"):
        with open(os.path.join(folder, name + ".xwd"), "wb") as f:
            subprocess.run(["xwd", "-root", "-silent"], env=env, stdout=f, timeout=15)


def measure(pid, seconds):
    per_s, series = procstat.sample(pid, seconds)
    return {"cpu_per_s": round(per_s, 4), "series": series}


def game_session(tilvane, points, resources, env, data_dir, seconds):
    # The help pages come before the first game only: go through them once, headless.
    setup = os.path.join(data_dir, "setup.txt")
    with open(setup, "w") as f:
        f.write("wait 1\npress Icon_Start01\nwait 1\npress helpClose\nwait 1\nquit\n")
    subprocess.run([tilvane, "--headless", "--data-dir", data_dir, "--resources", resources, "--script", setup],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=60)
    out = {}
    log = open(os.path.join(data_dir, "window.log"), "w")
    proc = subprocess.Popen([tilvane, "--data-dir", data_dir, "--resources", resources], env=env,
                            stdout=log, stderr=log)
    try:
        origin = window_origin(env, "Tilvane")
        time.sleep(SETTLE)
        out["menu"] = measure(proc.pid, seconds)
        shot(env, "menu")
        click(env, origin, points["start"])
        time.sleep(SETTLE)
        out["play"] = measure(proc.pid, seconds)
        shot(env, "play")
        click(env, origin, points["pause"])
        time.sleep(SETTLE)
        out["paused"] = measure(proc.pid, seconds)
        shot(env, "paused")
        click(env, origin, points["continue"])
        time.sleep(0.5)
        xdotool(env, "windowunmap", "--sync", origin[0])
        time.sleep(SETTLE)
        out["minimised"] = measure(proc.pid, seconds)
        xdotool(env, "windowmap", "--sync", origin[0])
        time.sleep(0.5)
        out["peak_rss_kb"] = procstat.peak_rss_kb(proc.pid)
        out["alive"] = proc.poll() is None
    finally:
        stop(proc)
        log.close()
    return out


def peer_session(path, env, home, seconds):
    """The peer at its menu; one more launch if it ends before the measurement starts."""
    penv = dict(env, HOME=home)
    failure = None
    for _ in range(2):
        log_path = os.path.join(home, "peer.log")
        with open(log_path, "w") as log:
            proc = subprocess.Popen([path], env=penv, stdout=log, stderr=log, cwd=home)
            try:
                time.sleep(SETTLE)
                if proc.poll() is None:
                    out = {"menu": measure(proc.pid, seconds), "peak_rss_kb": procstat.peak_rss_kb(proc.pid)}
                    shot(env, os.path.basename(path))
                    if proc.poll() is None:
                        return out
            finally:
                stop(proc)
        with open(log_path) as f:
            lines = f.read().strip().splitlines()
        failure = f"ended early (exit {proc.returncode}): " + (lines[-1] if lines else "no output")
    return {"error": failure}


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
        env = dict(os.environ, DISPLAY=xvfb.display, SDL_AUDIODRIVER="dummy", TILVANE_RENDERER="software")
        env.pop("SDL_VIDEODRIVER", None)
        game_dir = os.path.join(work, "game")
        os.makedirs(game_dir)
        result["game"] = game_session(tilvane, points, resources, env, game_dir, seconds)
        result["peers"] = {}
        for name, path in PEERS:
            if os.path.exists(path):
                home = os.path.join(work, name)
                os.makedirs(home)
                result["peers"][name] = peer_session(path, env, home, seconds)
        start_dir = os.path.join(work, "startup")
        os.makedirs(start_dir)
        result["startup"] = startup(tilvane, resources, env, start_dir)
    finally:
        xvfb.close()
        shutil.rmtree(work, ignore_errors=True)
    print(json.dumps(result))


if __name__ == "__main__":
    main()
