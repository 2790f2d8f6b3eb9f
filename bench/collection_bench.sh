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
import statistics, subprocess, sys, time
report, corpus, work, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
commands = {
    "--json pass": [report, "--json", corpus],
    "collection page": [report, "--template", "collection.htm", "--charset", "utf-8", "-o", work + "/collection.htm", corpus],
}
times = {name: [] for name in commands}
for run in range(runs + 1):
    for name, command in commands.items():
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        if run > 0:
            times[name].append(time.perf_counter() - start)
for name, values in times.items():
    print(f"{name:16} median {statistics.median(values):.3f} s (min {min(values):.3f}, max {max(values):.3f})")
ratio = statistics.median(times["collection page"]) / statistics.median(times["--json pass"])
print(f"ratio page / --json: {ratio:.2f} ({'within' if ratio <= 2 else 'OVER'} the limit of 2)")
PY

page="$work/collection.htm"
rows=$(grep -c '^<tr><td>' "$page")
echo "page: $(stat -c %s "$page") bytes, $rows rows, $(gzip -c "$page" | wc -c) bytes gzipped"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
node "$top/bench/collection_bench.mjs" "$page" 3
