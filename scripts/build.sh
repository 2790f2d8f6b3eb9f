#!/usr/bin/env bash
# Configures and builds into a build folder: build/ by default,
# build-sanitize/ with --sanitize (AddressSanitizer + UBSan), or build-tsan/
# with --tsan (ThreadSanitizer; only what the threaded loading tests need).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

dir="$top/build"
opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [[ "${1:-}" == "--sanitize" ]]; then
  dir="$top/build-sanitize"
  opts=(-DCMAKE_BUILD_TYPE=Debug -DVELLORAN_SANITIZE=ON)
fi
targets=()
if [[ "${1:-}" == "--tsan" ]]; then
  dir="$top/build-tsan"
  opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORAN_TSAN=ON)
  targets=(--target velloran-report audiofile_tests tagbridge_tests cli_tests report_tests)
fi
# Warnings fail the build in CI.
[[ -n "${CI:-}" ]] && opts+=(-DVELLORAN_WERROR=ON)

cmake -S "$top" -B "$dir" -G Ninja "${opts[@]}" >&2
cmake --build "$dir" -j "$(nproc)" "${targets[@]}" >&2
echo "$dir"
