#!/usr/bin/env python3
"""Runs commands in turn, RUNS times each after one warm-up run, and prints
for each its wall time (median, min, max) and its peak resident memory
(median, min, max, from the kernel's account of the finished child).

    bench/measure.py RUNS NAME=COMMAND...

A COMMAND is run by the shell with its output thrown away; a run that
fails stops the benchmark. The figures of each name go, as JSON, to the
file named by $MEASURE_JSON when it is set."""
import json
import os
import statistics
import subprocess
import sys
import time


def run_once(command):
    start = time.perf_counter()
    child = subprocess.Popen(["/bin/sh", "-c", "exec " + command],
                             stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed ({status}): {command}")
    return elapsed, usage.ru_maxrss / 1024.0  # ru_maxrss is in KiB


def main():
    runs = int(sys.argv[1])
    named = [arg.split("=", 1) for arg in sys.argv[2:]]
    for _, command in named:
        run_once(command)
    samples = {name: [] for name, _ in named}
    # Interleaved, so a change in the machine's load touches every command alike.
    for _ in range(runs):
        for name, command in named:
            samples[name].append(run_once(command))
    figures = {}
    for name, values in samples.items():
        times = [t for t, _ in values]
        rss = [m for _, m in values]
        figures[name] = {"median": statistics.median(times), "min": min(times), "max": max(times),
                         "rss_median_mib": statistics.median(rss), "rss_min_mib": min(rss),
                         "rss_max_mib": max(rss)}
        f = figures[name]
        print(f"{name}: {f['median']:.3f} s (min {f['min']:.3f}, max {f['max']:.3f}); "
              f"peak RSS {f['rss_median_mib']:.1f} MiB (min {f['rss_min_mib']:.1f}, max {f['rss_max_mib']:.1f})")
    if os.environ.get("MEASURE_JSON"):
        with open(os.environ["MEASURE_JSON"], "w") as out:
            json.dump(figures, out)


if __name__ == "__main__":
    main()
