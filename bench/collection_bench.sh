#!/usr/bin/env bash
# The collection page over a corpus of music files (10 000 by default):
# its weight, the time velloran-report takes to write it against one --json
# pass over the same files (meant to stay within twice that), and the time
# sorting, searching and grouping take in headless Chromium
# (bench/collection_bench.mjs). Not part of ./test.sh.
#
#   bench/collection_bench.sh [COUNT] [RUNS]      (defaults: 10000 files, 5 runs)
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_prepare "${1:-10000}" "${2:-5}" velloran-report

report="$build/bin/velloran-report"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Both commands in turns, after one warm-up run of each; medians of RUNS.
python3 - "$report" "$corpus" "$work" "$runs" <<'PY'
import resource, statistics, subprocess, sys, time
report, corpus, work, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
commands = {
    "--json pass": [report, "--json", corpus],
    "collection page": [report, "--template", "collection.htm", "--charset", "utf-8", "-o", work + "/collection.htm", corpus],
}
def cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime
# Wall time, and the CPU time of the command, which a busy machine inflates less.
wall = {name: [] for name in commands}
busy = {name: [] for name in commands}
for run in range(runs + 1):
    for name, command in commands.items():
        start, start_cpu = time.perf_counter(), cpu()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        if run > 0:
            wall[name].append(time.perf_counter() - start)
            busy[name].append(cpu() - start_cpu)
for name in commands:
    print(f"{name:16} median {statistics.median(wall[name]):.3f} s (min {min(wall[name]):.3f}, max {max(wall[name]):.3f}),"
          f" CPU {statistics.median(busy[name]):.3f} s")
for kind, values in (("wall", wall), ("CPU", busy)):
    ratio = statistics.median(values["collection page"]) / statistics.median(values["--json pass"])
    print(f"ratio page / --json, {kind} time: {ratio:.2f} ({'within' if ratio <= 2 else 'OVER'} the limit of 2)")
PY

page="$work/collection.htm"
rows=$(grep -c '^<tr data-t=' "$page")
echo "page: $(stat -c %s "$page") bytes, $rows rows, $(gzip -c "$page" | wc -c) bytes gzipped"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
node "$top/bench/collection_bench.mjs" "$page" 3
