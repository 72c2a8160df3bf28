#!/usr/bin/env python3
"""CPU and memory of a running process, read from /proc.

CPU time is the scheduler's exact run time of each thread (the first field of
/proc/PID/task/TID/schedstat, in nanoseconds), not the user and system ticks of stat(5):
those are sampled at the clock tick, which miscounts a program that wakes in step with it
(a game that draws 20 or 30 times a second) by as much as a third over 20 s.

CpuMeter(pid) counts a process's CPU seconds from its making on, thread by thread: a thread
that starts later counts from its start, one that ends counts up to the last reading that saw
it (so read it often: sample() reads it every second). sample(pid, seconds) is CPU seconds per
wall second over that stretch, with a per-second series; peak_rss_kb(pid) is the process's
peak resident memory (VmHWM).

As a command: procstat.py PID SECONDS  prints {"cpu_per_s": ..., "series": [...], "peak_rss_kb": ...}
"""
import json
import os
import sys
import time


def _threads(pid):
    """Each live thread of the process: its id, name and CPU seconds so far."""
    out = []
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                ns = int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
        except (OSError, ValueError, IndexError):
            continue  # the thread ended meanwhile
        out.append((tid, name, ns / 1e9))
    return out


class CpuMeter:
    def __init__(self, pid):
        self.pid = pid
        threads = _threads(pid)
        self.start = {tid: s for tid, _, s in threads}
        self.last = dict(self.start)
        self.names = {tid: name for tid, name, _ in threads}

    def read(self):
        """CPU seconds of all threads since the meter was made."""
        for tid, name, s in _threads(self.pid):
            self.start.setdefault(tid, 0.0)  # started since: all of its time counts
            self.last[tid] = s
            self.names[tid] = name
        return sum(self.last[t] - self.start[t] for t in self.last)

    def by_name(self):
        """The same for each thread name (threads of one name added up), as of the last read."""
        out = {}
        for tid, s in self.last.items():
            out[self.names[tid]] = out.get(self.names[tid], 0) + s - self.start[tid]
        return out


def peak_rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return None


def sample(pid, seconds, step=1.0, meter=None):
    """CPU seconds per wall second over `seconds`, and the same for each `step` within it."""
    meter = meter or CpuMeter(pid)
    series = []
    start_wall = last_wall = time.monotonic()
    start_cpu = last_cpu = meter.read()
    end = start_wall + seconds
    while True:
        now = time.monotonic()
        if now >= end:
            break
        time.sleep(min(step, end - now))
        wall, cpu = time.monotonic(), meter.read()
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
