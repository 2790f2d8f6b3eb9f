#!/usr/bin/env python3
"""Runs commands in turn, RUNS times each after one warm-up run, and prints
for each its wall time (median, min, max) and its peak resident memory
(median, min, max; see run_once).

    bench/measure.py [--cold] RUNS NAME=COMMAND...

A COMMAND is run by the shell with its output thrown away; a run that
fails stops the benchmark. The figures of each name go, as JSON, to the
file named by $MEASURE_JSON when it is set.

With --cold the page cache is dropped before every run (sync, then 3 into
/proc/sys/vm/drop_caches, which takes root) and there is no warm-up run, so
every run reads its files from the storage. When the cache cannot be
dropped, it says so and measures warm, as without --cold; the JSON then
holds "cold": false."""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


# The kernel's peak of a child counts the memory of the process it was
# forked from, up to its exec: a child of this script never shows less than
# the script's own size (some 14 MiB). GNU time forks the command from a
# process of about 2 MiB and tells the command's own peak, so it measures
# the peak where it is installed.
GNU_TIME = "/usr/bin/time"


def run_once(command):
    argv = ["/bin/sh", "-c", "exec " + command]
    peak_file = None
    if os.access(GNU_TIME, os.X_OK):
        peak_file = tempfile.NamedTemporaryFile(mode="r", prefix="measure-peak-")
        argv = [GNU_TIME, "-f", "%M", "-o", peak_file.name] + argv
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed ({status}): {command}")
    peak_kib = usage.ru_maxrss
    if peak_file is not None:
        with peak_file:
            peak_kib = int(peak_file.read().split()[-1])
    return elapsed, peak_kib / 1024.0


def drop_page_cache():
    """Writes dirty pages out and drops the clean ones; False when not allowed."""
    os.sync()
    try:
        with open("/proc/sys/vm/drop_caches", "w") as control:
            control.write("3\n")
        return True
    except OSError:
        return False


def main():
    args = sys.argv[1:]
    cold = bool(args) and args[0] == "--cold"
    if cold:
        args = args[1:]
        if not drop_page_cache():
            print("cannot drop the page cache (needs root): these are warm-cache figures", file=sys.stderr)
            cold = False
    runs = int(args[0])
    named = [arg.split("=", 1) for arg in args[1:]]
    if not cold:
        for _, command in named:
            run_once(command)
    samples = {name: [] for name, _ in named}
    # Interleaved, so a change in the machine's load touches every command alike.
    for _ in range(runs):
        for name, command in named:
            if cold:
                drop_page_cache()
            samples[name].append(run_once(command))
    figures = {"cold": cold}
    for name, values in samples.items():
        times = [t for t, _ in values]
        rss = [m for _, m in values]
        figures[name] = {"median": statistics.median(times), "min": min(times), "max": max(times),
                         "rss_median_mib": statistics.median(rss), "rss_min_mib": min(rss),
                         "rss_max_mib": max(rss)}
        f = figures[name]
        print(f"{name}: {f['median']:.3f} s (min {f['min']:.3f}, max {f['max']:.3f}; "
              f"runs {' '.join(f'{t:.3f}' for t in times)}); "
              f"peak RSS {f['rss_median_mib']:.1f} MiB (min {f['rss_min_mib']:.1f}, max {f['rss_max_mib']:.1f})")
    if os.environ.get("MEASURE_JSON"):
        with open(os.environ["MEASURE_JSON"], "w") as out:
            json.dump(figures, out)


if __name__ == "__main__":
    main()
