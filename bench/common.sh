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

# Sets corpus to a corpus of COUNT paths that are hard links to a few small
# tagged test files (MP3 with ID3v2 and a cover, MP3 with both ID3 tags,
# AAC, Ogg Vorbis, Windows Media), in folders of 1000 under files/: every
# path is its own, the disk holds each file once. Made once, and kept in
# $VELLORAN_CORPUS_DIR (default /tmp/velloran-corpus) under links-COUNT.
# Needs top (bench_build sets it).
#
#   bench_links_corpus COUNT
bench_links_corpus() {
  local n s folder
  corpus="${VELLORAN_CORPUS_DIR:-/tmp/velloran-corpus}/links-$1"
  [[ -f $corpus/.done ]] && return 0
  rm -rf "$corpus"
  mkdir -p "$corpus/sources"
  local fixtures="$top/tests/fixtures"
  local sources=("$fixtures/mpeg/eyed3_v24_utf8.mp3" "$fixtures/foundation/v1v2.mp3" "$fixtures/apeflac/tagged.aac"
                 "$fixtures/ogg/tagged_stereo.ogg" "$fixtures/wma/tagged.wma")
  for s in "${sources[@]}"; do cp "$s" "$corpus/sources/"; done
  for ((n = 0; n < $1; n++)); do
    s=${sources[$((n % ${#sources[@]}))]}
    folder=$(printf '%s/files/%03d' "$corpus" $((n / 1000)))
    [[ $((n % 1000)) -eq 0 ]] && mkdir -p "$folder"
    ln "$corpus/sources/$(basename "$s")" "$(printf '%s/%06d.%s' "$folder" "$n" "${s##*.}")"
  done
  echo "$1" >"$corpus/.done"
}
