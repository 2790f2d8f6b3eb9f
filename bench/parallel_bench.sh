#!/usr/bin/env bash
# Loading on several threads against one at a time, the floor and a peer
# reader. Not part of ./test.sh.
#
#   bench/parallel_bench.sh [COUNT] [RUNS]     (defaults: 10000 files, 3 runs)
#
# 1. Cold page cache (dropped before every run; without root it says so and
#    the figures are warm ones), over the COUNT files of the bench corpus
#    (bench/make-corpus.sh), one run of each command per round, RUNS rounds:
#      floor           open, first 4 KiB, last 128 bytes, close; one file
#                      after the other (velloran-floor -j 1)
#      parallel floor  the same on as many threads as the loading pool's
#                      default number of workers
#      json -j 1       velloran-report --json -j 1
#      json -j default velloran-report --json
#      taglib          a small reader on the tag library of Debian's
#                      libtag1-dev, tags and audio properties of each file
#    Goals: -j default at most 1.5 x the parallel floor, and at least 3 x
#    faster than -j 1 and than the peer.
# 2. Warm page cache, the same files: -j default not slower than -j 1.
# 3. Peak resident memory of --json -j default over 100 000 paths against
#    10 000 (hard links to a few files, bench_links_corpus): within 20 %.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_prepare "${1:-10000}" "${2:-3}" velloran-report velloran-floor velloran-taglib-peer
# The album folders, not the corpus folder, whose stamp file is no music.
albums=("$corpus"/album*)
folders=${albums[*]}
report="$build/bin/velloran-report"
floor="$build/bin/velloran-floor"
peer="$build/bin/velloran-taglib-peer"
measure="$top/bench/measure.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); default workers: $("$floor" --default-jobs)"
echo "== cold cache: $count files, $runs rounds"
MEASURE_JSON="$work/cold.json" "$measure" --cold "$runs" \
  "floor=$floor -j 1 $folders" \
  "parallel floor=$floor $folders" \
  "json -j 1=$report --json -j 1 $folders" \
  "json -j default=$report --json $folders" \
  "taglib=$peer $folders"

echo "== warm cache: $count files, $runs rounds"
MEASURE_JSON="$work/warm.json" "$measure" "$runs" \
  "json -j 1=$report --json -j 1 $folders" \
  "json -j default=$report --json $folders"

echo "== peak memory of --json -j default: 10 000 paths and 100 000 paths"
bench_links_corpus 100000
tenth=()
for folder in "$corpus"/files/00[0-9]; do tenth+=("$folder"); done
MEASURE_JSON="$work/memory.json" "$measure" "$runs" \
  "10000 paths=$report --json ${tenth[*]}" \
  "100000 paths=$report --json $corpus/files"

python3 - "$work" <<'PY'
import json, sys
cold, warm, memory = (json.load(open(f"{sys.argv[1]}/{name}.json")) for name in ("cold", "warm", "memory"))
def ratio(f, a, b):
    return f[a]["median"] / f[b]["median"]
def verdict(ok):
    return "met" if ok else "MISSED"
kind = "cold" if cold["cold"] else "warm (the cache could not be dropped)"
print(f"== ratios of the medians, {kind}")
r = ratio(cold, "json -j default", "parallel floor")
print(f"json -j default / parallel floor: {r:.2f} (goal <= 1.5: {verdict(r <= 1.5)})")
r = ratio(cold, "json -j 1", "json -j default")
print(f"json -j 1 / json -j default:      {r:.2f} (goal >= 3: {verdict(r >= 3)})")
r = ratio(cold, "taglib", "json -j default")
print(f"taglib / json -j default:         {r:.2f} (goal >= 3: {verdict(r >= 3)})")
r = ratio(cold, "floor", "parallel floor")
print(f"floor / parallel floor:           {r:.2f}")
r = ratio(warm, "json -j 1", "json -j default")
print(f"warm: json -j 1 / json -j default: {r:.2f} (goal >= 1: {verdict(r >= 1)})")
small, large = memory["10000 paths"]["rss_median_mib"], memory["100000 paths"]["rss_median_mib"]
r = large / small
print(f"peak memory: {small:.1f} MiB for 10 000 paths, {large:.1f} MiB for 100 000: {r:.2f} (goal <= 1.2: {verdict(r <= 1.2)})")
PY
