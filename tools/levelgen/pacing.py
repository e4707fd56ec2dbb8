#!/usr/bin/env python3
"""How long the levels play: runs the autoplay bot over a few seeds and tabulates, per level,
whether every run completed it, the median game time, the replays and the health left.

    python3 tools/levelgen/pacing.py [--commando build/commando] [--seeds 1-5] [--levels 1-10] [--jobs 3]

Each seed is its own headless run with a memory store. Prints a Markdown table (the one in
docs/levels.md) and each run's speed in game seconds per wall second."""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor


def span(text):
    a, _, b = text.partition("-")
    return int(a), int(b or a)


def run(commando, seed, levels, folder):
    report = os.path.join(folder, "seed%d.json" % seed)
    cmd = [commando, "--headless", "--memory-store", "--autoplay", "--seed", str(seed), "--levels", levels,
           "--report", report]
    done = subprocess.run(cmd, capture_output=True, text=True)
    speed = re.search(r"played (\d+) s of game time in ([\d.]+) s", done.stderr)
    with open(report, encoding="utf-8") as f:
        data = json.load(f)
    return seed, data["levels"], (float(speed.group(1)), float(speed.group(2))) if speed else None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--commando", default=os.path.normpath(os.path.join(here, "..", "..", "build", "commando")))
    ap.add_argument("--seeds", default="1-5")
    ap.add_argument("--levels", default="1-10")
    ap.add_argument("--jobs", type=int, default=3)
    args = ap.parse_args()
    first, last = span(args.seeds)
    with tempfile.TemporaryDirectory() as folder, ThreadPoolExecutor(args.jobs) as pool:
        runs = list(pool.map(lambda s: run(args.commando, s, args.levels, folder), range(first, last + 1)))
    per_level = {}
    for seed, levels, _ in runs:
        for r in levels:
            per_level.setdefault(r["level"], []).append(r)
    print("| level | completed | median game time | min–max | replays | health left (median) |")
    print("|---|---|---|---|---|---|")
    ok = True
    for level in sorted(per_level):
        rs = per_level[level]
        done = sum(r["completed"] for r in rs)
        ok = ok and done == len(rs)
        times = [r["gameSeconds"] for r in rs]
        retries = [r["retries"] for r in rs]
        health = statistics.median(r["health"] for r in rs)
        print("| %d | %d of %d | %.0f s (%.1f min) | %.0f–%.0f s | %s | %.0f |" % (
            level, done, len(rs), statistics.median(times), statistics.median(times) / 60, min(times), max(times),
            " ".join(str(n) for n in retries), health))
    for seed, levels, speed in runs:
        if speed:
            played, wall = speed
            print("seed %d: %.0f s of game time in %.1f s of wall time, %.0fx real time" % (seed, played, wall,
                                                                                           played / max(wall, 1e-6)))
        missing = span(args.levels)[1] - span(args.levels)[0] + 1 - len(levels)
        if missing > 0:
            ok = False
            print("seed %d: stopped after level %d" % (seed, levels[-1]["level"] if levels else 0))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
