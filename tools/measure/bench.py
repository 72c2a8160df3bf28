#!/usr/bin/env python3
"""Runs every speed measurement of the project and prints one table (scripts/bench calls it
after the build). The raw results go to out/bench/results.json.

  1. screens_bench: update and off-screen render of the main menu, a game in mid-play and the
     promotion overlay, each render beside its plain-SDL floor (medians of repetitions run in
     random interleaving), the layouts, a three-pass chain resolution;
  2. callgrind: instructions a frame of each of those renders and of its floor;
  3. headless: seeded random games run by `tilvane --headless --script`, simulated seconds per
     wall second and peak resident memory (wait4's rusage);
  4. window_session.py: CPU seconds per displayed second in a window under Xvfb (menu, still
     menu, play, paused, minimised; with the X server's share) beside small Debian puzzle games
     at their menus and in play, launch to first content beside them, the window's peak
     memory, and process start to first frame.

usage: bench.py BUILD_DIR [--quick]   (--quick: fewer repetitions and 5 s CPU samples)
"""
import datetime
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

FRAME = 1 / 60
HEADLESS_SEEDS = (1, 2, 3)
HEADLESS_SECONDS = 3600.0


def log(msg):
    print(f"bench: {msg}", file=sys.stderr, flush=True)


# --- 1. screens_bench ---------------------------------------------------------------------

def run_screens(exe, quick):
    out = tempfile.mktemp(suffix=".json")
    reps = 3 if quick else 5
    subprocess.run([exe, f"--benchmark_repetitions={reps}", "--benchmark_enable_random_interleaving=true",
                    "--benchmark_min_time=0.2", "--benchmark_report_aggregates_only=true",
                    f"--benchmark_out={out}", "--benchmark_out_format=json"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(out) as f:
        data = json.load(f)
    os.remove(out)
    medians = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        name = b["run_name"]
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
        entry = {"us": b["real_time"] * scale, "error": b.get("error_message")}
        for k, v in b.items():
            if k in ("redraws_per_s", "sdl_calls", "naive_sdl_calls", "frames_per_cycle", "frames", "sim_s",
                     "score", "worst_frame_us", "floor_us", "naive_us", "ratio", "naive_ratio", "whole_us",
                     "pixels_share"):
                entry[k] = v
        if b.get("label"):
            entry["label"] = b["label"]
        medians[name] = entry
    # A benchmark that stopped with an error has no aggregates: keep its message.
    for b in data["benchmarks"]:
        if b.get("error_occurred") and b["run_name"] not in medians:
            medians[b["run_name"]] = {"us": None, "error": b.get("error_message")}
    return medians


# --- 2. callgrind --------------------------------------------------------------------------

def callgrind_totals(path):
    with open(path) as f:
        for line in f:
            if line.startswith("totals:"):
                return int(line.split()[1])
    return None


def run_callgrind(exe, screen):
    if not shutil.which("valgrind"):
        return {"error": "valgrind is missing"}
    work = tempfile.mkdtemp(prefix="tilvane-cg-")
    base = os.path.join(work, "cg")
    p = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={base}", "--collect-atstart=no",
                        "--toggle-collect=*countAll*", "--dump-after=*countRender*", "--dump-after=*countReplay*",
                        "--dump-after=*countNaive*", exe, "--count", screen],
                       capture_output=True, text=True)
    try:
        words = p.stdout.split()
        frames = int(words[words.index("frames") + 1])
        render, floor, naive = (callgrind_totals(f"{base}.{i}") for i in (1, 2, 3))
        return {"render_ir": render / frames, "floor_ir": floor / frames, "naive_ir": naive / frames}
    except (ValueError, IndexError, TypeError, FileNotFoundError):
        return {"error": "callgrind run failed: " + p.stderr.strip().splitlines()[-1] if p.stderr else "no output"}
    finally:
        shutil.rmtree(work, ignore_errors=True)


# --- 3. headless ---------------------------------------------------------------------------

def timed_run(args):
    """Wall seconds and peak resident kilobytes of one process (wait4's rusage)."""
    t0 = time.monotonic()
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - t0
    proc.returncode = os.waitstatus_to_exitcode(status)
    return wall, usage.ru_maxrss, proc.returncode


def run_headless(tilvane):
    work = tempfile.mkdtemp(prefix="tilvane-headless-")
    try:
        empty = os.path.join(work, "empty.txt")
        with open(empty, "w") as f:
            f.write("wait 0\n")
        # The start-up and shut-down of a run that plays nothing, to take out of the figure.
        baseline = statistics.median(
            timed_run([tilvane, "--headless", "--data-dir", os.path.join(work, f"e{i}"), "--resources", ROOT,
                       "--script", empty])[0] for i in range(3))
        games = []
        for seed in HEADLESS_SEEDS:
            script = os.path.join(work, f"game{seed}.txt")
            sim = float(subprocess.run([sys.executable, os.path.join(HERE, "random_game.py"), str(seed),
                                        str(HEADLESS_SECONDS), script],
                                       capture_output=True, text=True, check=True).stdout)
            wall, rss, code = timed_run([tilvane, "--headless", "--seed", str(seed), "--data-dir",
                                         os.path.join(work, f"d{seed}"), "--resources", ROOT, "--script", script])
            games.append({"seed": seed, "sim_s": sim, "wall_s": wall, "peak_rss_kb": rss, "exit": code})
        play_wall = sum(g["wall_s"] - baseline for g in games)
        return {"baseline_s": baseline, "games": games,
                "sim_per_wall": sum(g["sim_s"] for g in games) / play_wall if play_wall > 0 else None,
                "sim_per_wall_gross": sum(g["sim_s"] for g in games) / sum(g["wall_s"] for g in games),
                "peak_rss_kb": max(g["peak_rss_kb"] for g in games)}
    finally:
        shutil.rmtree(work, ignore_errors=True)


# --- 4. window session ---------------------------------------------------------------------

def run_window(tilvane, points, seconds):
    p = subprocess.run([sys.executable, os.path.join(HERE, "window_session.py"), tilvane, points, ROOT, str(seconds)],
                       capture_output=True, text=True)
    try:
        return json.loads(p.stdout)
    except json.JSONDecodeError:
        return {"error": "window session failed: " + (p.stderr.strip().splitlines() or ["no output"])[-1]}


# --- the table -----------------------------------------------------------------------------

def fmt_us(v):
    if v is None:
        return "-"
    return f"{v:.2f} µs" if v < 10 else f"{v:,.0f} µs"


def machine():
    cpu = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return f"{cpu}, {os.cpu_count()} cores, load {os.getloadavg()[0]:.1f}"


def table(r):
    rows = []  # (figure, value, beside, ratio)

    def add(figure, value="", beside="", ratio=""):
        rows.append((figure, value, beside, ratio))

    s = r["screens"]

    def med(name):
        e = s.get(name) or {}
        if e.get("error"):
            return None
        return e.get("us")

    def screen_rows(key, title):
        step = s.get(f"BM_{key}_Step", {})
        redraws = step.get("redraws_per_s")
        note = f"{redraws:.1f} redraws/s" if redraws is not None else ""
        if key == "Play" and step.get("frames_per_cycle"):
            note += f", {step['frames_per_cycle']:.0f} frames a cycle"
        add(f"{title}: update, a frame", fmt_us(med(f"BM_{key}_Step")), step.get("error") or note)
        r = s.get(f"BM_{key}_Render/manual_time")
        if r is None:
            return
        if r.get("error") or r.get("us") is None:
            add(f"{title}: off-screen render", "-", r.get("error") or "no result")
            return
        add(f"{title}: off-screen render", fmt_us(r["us"]),
            f"SDL floor {fmt_us(r['floor_us'])} ({r['sdl_calls']:.0f} calls)", f"{r['ratio']:.2f}")
        add(f"{title}: the floor, hidden draws kept", fmt_us(r["naive_us"]),
            f"every primitive of the tree ({r['naive_sdl_calls']:.0f} calls)", f"{r['naive_ratio']:.2f}")

    screen_rows("Menu", "menu")
    screen_rows("MenuStill", "menu, idle animation over")
    screen_rows("Play", "play (full board, clear)")
    pr = s.get("BM_Play_PartialRender/manual_time", {})
    if pr.get("us") is not None and not pr.get("error"):
        add("play (full board, clear): partial redraw", fmt_us(pr["us"]),
            f"drawn whole {fmt_us(pr['whole_us'])}; {pr['pixels_share'] * 100:.1f} % of the pixels redrawn",
            f"{pr['ratio']:.2f}")
    else:
        add("play (full board, clear): partial redraw", "-", pr.get("error") or "no result")
    screen_rows("Overlay", "promotion overlay")
    screen_rows("Paused", "paused game")

    for i, f in enumerate(("mainLayer.json", "gameLayer.json", "resultLayer.json")):
        add(f"layout {f}: LayoutLoader::load", fmt_us(med(f"BM_Layout/{i}")),
            f"cold caches {fmt_us(med(f'BM_LayoutCold/{i}'))}")

    chain = s.get("BM_Chain_Resolution/manual_time", {})
    if chain.get("us") and chain.get("sim_s"):
        add("3-pass chain: landing to next spawn", fmt_us(chain["us"]),
            f"{chain['sim_s']:.2f} s simulated in {chain.get('frames', 0):.0f} frames (longest "
            f"{chain.get('worst_frame_us', 0):.0f} µs), score {chain.get('score', 0):.0f}",
            f"{chain['sim_s'] * 1e6 / chain['us']:,.0f}x real time")
    else:
        add("3-pass chain: landing to next spawn", "-", (chain or {}).get("error") or "no result")

    for screen in ("menu", "play", "overlay"):
        cg = r["callgrind"].get(screen, {})
        if cg.get("error"):
            add(f"callgrind {screen} render, instructions a frame", "-", cg["error"])
            continue
        add(f"callgrind {screen} render, instructions a frame", f"{cg['render_ir'] / 1e6:.2f} M",
            f"floor {cg['floor_ir'] / 1e6:.2f} M, hidden kept {cg['naive_ir'] / 1e6:.2f} M",
            f"{cg['render_ir'] / cg['floor_ir']:.2f}")

    h = r["headless"]
    total_sim = sum(g["sim_s"] for g in h["games"])
    add("headless random games: simulation speed", f"{h['sim_per_wall']:,.0f}x real time",
        f"{len(h['games'])} seeds x {HEADLESS_SECONDS:.0f} s; {h['sim_per_wall_gross']:,.0f}x with start-up "
        f"({h['baseline_s'] * 1000:.0f} ms)")
    add("headless random games: peak resident memory", f"{h['peak_rss_kb'] / 1024:.1f} MB",
        f"{total_sim / 3600:.0f} h of play in all")

    w = r["window"]
    if w.get("error"):
        add("window under Xvfb", "-", w["error"])
    else:
        g = w["game"]
        peers = w.get("peers", {})

        def cpu(m):
            return f"{m['cpu_per_s']:.4f} + {m['x_per_s']:.4f} X"

        def peers_in(state):
            return ", ".join(f"{n} {cpu(p[state])}" if state in p else f"{n} -: {p.get('error', 'not measured')}"
                             for n, p in peers.items() if p)

        def threads_of(m):
            busy = sorted(m.get("threads", {}).items(), key=lambda t: -t[1])
            return ", ".join(f"{n} {v:.4f}" for n, v in busy if v > 0)

        for state, peer_state in (("menu", "menu"), ("still menu", "menu"), ("play", "play"), ("paused", None),
                                  ("minimised", None), ("play, drawn whole", None)):
            beside = [threads_of(g[state])]
            if peer_state and peers:
                beside.append(f"peers' {peer_state}: {peers_in(peer_state)}")
            add(f"window CPU s per s: {state}", cpu(g[state]), "; ".join(b for b in beside if b))
        add("window peak resident memory (software)", f"{g['peak_rss_kb'] / 1024:.1f} MB",
            "peers: " + ", ".join(f"{n} {p['peak_rss_kb'] / 1024:.1f} MB" for n, p in peers.items() if p and "menu" in p))
        fc = w.get("first_content", {})
        ours = fc.get("tilvane", {})
        if ours.get("error") or not ours:
            add("launch to first content", "-", ours.get("error", "not measured"))
        else:
            others = ", ".join(f"{n} {v['median_ms']:.1f} ms" if "median_ms" in v else f"{n} -: {v.get('error')}"
                               for n, v in fc.items() if n != "tilvane")
            add("launch to first content", f"{ours['median_ms']:.1f} ms",
                f"median of {ours['runs']}, {ours['min_ms']:.1f}-{ours['max_ms']:.1f} ms" + (f"; {others}" if others else ""))
        st = w["startup"]
        if st.get("error"):
            add("process start to first frame", "-", st["error"])
        else:
            add("process start to first frame", f"{st['median_ms']:.1f} ms",
                f"median of {st['runs']}, {st['min_ms']:.1f}-{st['max_ms']:.1f} ms; exit at {st['median_exit_ms']:.0f} ms")

    widths = [max(len(row[i]) for row in rows + [("figure", "value", "beside it", "ratio")]) for i in range(4)]
    lines = [f"Tilvane speed figures, {r['date']}, {r['machine']}", ""]
    head = ("figure", "value", "beside it", "ratio")
    lines.append("  ".join(h.ljust(widths[i]) for i, h in enumerate(head)).rstrip())
    lines.append("  ".join("-" * widths[i] for i in range(4)))
    for row in rows:
        lines.append("  ".join(c.ljust(widths[i]) for i, c in enumerate(row)).rstrip())
    return "\n".join(lines)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    quick = "--quick" in sys.argv
    if len(args) != 1:
        sys.exit(__doc__)
    build = os.path.abspath(args[0])
    tilvane = os.path.join(build, "src", "tilvane")
    screens = os.path.join(build, "bench", "screens_bench")
    points = os.path.join(build, "tools", "measure", "widget_points")
    for exe in (tilvane, screens, points):
        if not os.path.exists(exe):
            sys.exit(f"bench: {exe} is missing (build with TILVANE_BENCH=ON)")
    os.environ.pop("SDL_VIDEODRIVER", None)
    result = {"date": datetime.datetime.now().strftime("%Y-%m-%d %H:%M"), "machine": machine()}
    started = time.monotonic()
    log("screens_bench (update, render, floor, layouts, chain)")
    env_dummy = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    os.environ.update(env_dummy)
    result["screens"] = run_screens(screens, quick)
    log("callgrind instruction counts")
    result["callgrind"] = {s: run_callgrind(screens, s) for s in ("menu", "play", "overlay")}
    log("headless random games")
    result["headless"] = run_headless(tilvane)
    os.environ.pop("SDL_VIDEODRIVER", None)
    log("window under Xvfb (CPU, memory, start-up)")
    result["window"] = run_window(tilvane, points, 5 if quick else 20)
    result["seconds"] = round(time.monotonic() - started)
    out_dir = os.path.join(ROOT, "out", "bench")
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "results.json"), "w") as f:
        json.dump(result, f, indent=1)
    print(table(result))
    print(f"\n({result['seconds']} s; raw results in out/bench/results.json)")


if __name__ == "__main__":
    main()
