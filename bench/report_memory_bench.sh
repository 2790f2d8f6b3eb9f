#!/usr/bin/env bash
# Measures the peak resident memory (and the time) of the catalogue report
# of many files: the report is meant to stay under 80 MB for 100 000 files.
# Not part of ./test.sh.
#
#   bench/report_memory_bench.sh [COUNT] [RUNS] [OTHER_BINARY]
#                                  (defaults: 100000 files, 3 runs)
#
# The files are hard links to a few small tagged test files, in folders of
# 1000 (bench_links_corpus in common.sh). OTHER_BINARY, another
# velloran-report (an older build), is measured beside this one.
set -euo pipefail
source "$(dirname "$0")/common.sh"
count=${1:-100000}
runs=${2:-3}
other=${3:-}
bench_build velloran-report
bench_links_corpus "$count"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
commands=("this build=$build/bin/velloran-report --template catalogue.htm -o $work/this.htm $corpus/files")
if [[ -n $other ]]; then
  commands+=("other build=$other --template catalogue.htm -o $work/other.htm $corpus/files")
fi
echo "files: $count (links to 5 small tagged files), catalogue.htm, $runs runs each"
"$top/bench/measure.py" "$runs" "${commands[@]}"
echo "rows written: $(grep -c '<tr' "$work/this.htm" || true)"
