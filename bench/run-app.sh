#!/usr/bin/env bash
# Builds the window benchmark in build-bench/ (Release), makes the corpus
# (bench/make-corpus.sh) and runs it: adding COUNT files through the window
# against one velloran-report --json pass over them (medians and ratio, and
# the window's longest event-loop stall), sorting 100 000 rows by Title, and
# the window's resident size with 100 000 rows. With --cold the page cache
# is dropped before every add and every pass (needs root). Not part of
# ./test.sh.
#
#   bench/run-app.sh [--cold] [COUNT] [RUNS]   (defaults: 10000 files, 5 runs)
set -euo pipefail
cold=()
if [[ ${1:-} == --cold ]]; then
  cold=(--cold)
  shift
fi
source "$(dirname "$0")/common.sh"
bench_prepare "${1:-10000}" "${2:-5}" velloran-report velloran-app-bench

QT_QPA_PLATFORM=offscreen "$build/bin/velloran-app-bench" "${cold[@]}" "$corpus" "$build/bin/velloran-report" "$runs"
