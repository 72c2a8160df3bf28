#!/usr/bin/env python3
"""CPU and memory of a running process, read from /proc.

cpu_seconds(pid) is the user plus system time of all the process's threads so far,
thread_cpu_seconds(pid) the same for each thread (by name);
sample(pid, seconds) is CPU seconds per wall second over that stretch, with a per-second
series; peak_rss_kb(pid) is the process's peak resident memory (VmHWM).

As a command: procstat.py PID SECONDS  prints {"cpu_per_s": ..., "series": [...], "peak_rss_kb": ...}
"""
import json
import os
import sys
import time

_TICKS = os.sysconf("SC_CLK_TCK")


def _stat_seconds(path):
    with open(path) as f:
        text = f.read()
    # The command name may hold spaces and parentheses: the fields start after the last ')'.
    fields = text[text.rindex(")") + 2:].split()
    utime, stime = int(fields[11]), int(fields[12])  # fields 14 and 15 of stat(5)
    return (utime + stime) / _TICKS


def cpu_seconds(pid):
    return _stat_seconds(f"/proc/{pid}/stat")


def thread_cpu_seconds(pid):
    """The CPU seconds so far of each of the process's threads, added up by thread name."""
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            seconds = _stat_seconds(f"/proc/{pid}/task/{tid}/stat")
        except OSError:
            continue  # the thread ended meanwhile
        out[name] = out.get(name, 0) + seconds
    return out


def peak_rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return None


def sample(pid, seconds, step=1.0):
    """CPU seconds per wall second over `seconds`, and the same for each `step` within it."""
    series = []
    start_wall = time.monotonic()
    start_cpu = last_cpu = cpu_seconds(pid)
    last_wall = start_wall
    end = start_wall + seconds
    while True:
        now = time.monotonic()
        if now >= end:
            break
        time.sleep(min(step, end - now))
        wall, cpu = time.monotonic(), cpu_seconds(pid)
        series.append(round((cpu - last_cpu) / (wall - last_wall), 4))
        last_wall, last_cpu = wall, cpu
    return (last_cpu - start_cpu) / (last_wall - start_wall), series


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    pid, seconds = int(sys.argv[1]), float(sys.argv[2])
    per_s, series = sample(pid, seconds)
    print(json.dumps({"cpu_per_s": round(per_s, 4), "series": series, "peak_rss_kb": peak_rss_kb(pid)}))


if __name__ == "__main__":
    main()
