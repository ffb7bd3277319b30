#!/usr/bin/env python3
"""What greeting-sim's recordings cost as whole processes: virtual seconds made a second of real
time, beside the plain run that writes nothing, and a video's encoding time against its length.

    bench/run/recordings.py [--sim build/greeting-sim] [--runs 15] [--video-runs 1] [--no-video]

Figures, each the fastest of its runs (the least disturbed by whatever else the machine does):

1. run --date 07-01-2026 (56 virtual seconds): plain, --wav, --frames, and --wav with --frames.
   Goals: --wav at least 5,000 virtual seconds a second, --wav --frames at least 3,000.
2. run --date 12-20-2026 --video card.webm, and the same as .mp4 (57 virtual seconds, the
   longest December run): the encoding time against the video's length. Goal: faster than real time, a 57 s December run
   in under 30 s. Take it with `taskset -c 0,1` for the two cores CI has.

The figures come from a Release build (cmake -DCMAKE_BUILD_TYPE=Release). Take them on a quiet
machine (see `uptime`); the script prints the load.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

JULY_GOALS = {"--wav": 5_000, "--wav --frames": 3_000}


def timed_run(sim, arguments):
    """The seconds one run takes, from the spawn to the exit, and its summary."""
    start = time.perf_counter()
    result = subprocess.run([sim] + arguments, stdout=subprocess.PIPE, check=False)
    seconds = time.perf_counter() - start
    if result.returncode not in (0, 3):
        sys.exit(f"recordings: {' '.join(arguments)} ended with {result.returncode}")
    return seconds, json.loads(result.stdout)


def fastest(sim, arguments, runs):
    best, summary = None, None
    for _ in range(runs):
        seconds, summary = timed_run(sim, arguments)
        best = seconds if best is None else min(best, seconds)
    return best, summary


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sim", default="build/greeting-sim")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--video-runs", type=int, default=1)
    parser.add_argument("--no-video", action="store_true")
    options = parser.parse_args()
    print(f"load average: {' '.join(f'{load:.2f}' for load in os.getloadavg())}")
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        cases = [
            ("plain", []),
            ("--wav", ["--wav", f"{folder}/a.wav"]),
            ("--frames", ["--frames", f"{folder}/frames"]),
            ("--wav --frames", ["--wav", f"{folder}/a.wav", "--frames", f"{folder}/frames"]),
        ]
        print("run --date 07-01-2026")
        for name, extra in cases:
            seconds, summary = fastest(
                options.sim, ["run", "--date", "07-01-2026"] + extra, options.runs
            )
            rate = summary["virtual_seconds"] / seconds
            goal = JULY_GOALS.get(name)
            verdict = ""
            if goal:
                verdict = f"  goal {goal:,}: {'met' if rate >= goal else 'MISSED'}"
                failed |= rate < goal
            print(f"  {name:16} {seconds * 1000:8.1f} ms {rate:10,.0f} virtual s/s{verdict}")
        if not options.no_video:
            print("run --date 12-20-2026 --video")
            for ending in ("webm", "mp4"):
                seconds, summary = fastest(
                    options.sim,
                    ["run", "--date", "12-20-2026", "--video", f"{folder}/card.{ending}"],
                    options.video_runs,
                )
                length = summary["virtual_seconds"]
                verdict = "met" if seconds < length and seconds < 30 else "MISSED"
                failed |= verdict != "met"
                print(
                    f"  card.{ending:5} {seconds:6.1f} s to encode {length:.1f} s"
                    f" ({length / seconds:.1f}x real time)  goal under 30 s: {verdict}"
                )
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
