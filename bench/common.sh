# Shared start of the benchmark scripts; sourced, not run. Sets top, count,
# runs, corpus and build from the script's arguments [COUNT] [RUNS]
# (defaults 10000 files, 5 runs), builds the given targets in build-bench/
# (Release, no tests) and makes the corpus of copied fixtures. The corpus is
# kept in $VELLORAN_CORPUS_DIR (default /tmp/velloran-corpus) under one
# folder per COUNT, and shared by every benchmark. VELLORAN_CORPUS_MIX=modern
# times a corpus of M4A and Opus files instead (bench/make-corpus.sh).
#
#   bench_prepare COUNT RUNS TARGET...
bench_prepare() {
  count=${1:-10000}
  runs=${2:-5}
  shift 2
  local mix=${VELLORAN_CORPUS_MIX:-collection}
  corpus="${VELLORAN_CORPUS_DIR:-/tmp/velloran-corpus}/$count"
  [[ $mix == collection ]] || corpus="$corpus-$mix"
  bench_build "$@"
  "$top/bench/make-corpus.sh" "$corpus" "$count" "$mix"
}

# Sets top and build and builds the given targets in build-bench/ (Release,
# no tests).
#
#   bench_build TARGET...
bench_build() {
  top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  build="$top/build-bench"
  local targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLORAN_TESTS=OFF -DVELLORAN_BENCH=ON >/dev/null
  cmake --build "$build" -j 2 "${targets[@]}" >/dev/null
}
