#!/usr/bin/env bash
# Measures the peak resident memory (and the time) of the catalogue report
# of many files: the report is meant to stay under 80 MB for 100 000 files.
# Not part of ./test.sh.
#
#   bench/report_memory_bench.sh [COUNT] [RUNS] [OTHER_BINARY]
#                                  (defaults: 100000 files, 3 runs)
#
# The files are hard links to a few small tagged test files (MP3 with ID3v2
# and a cover, MP3 with both ID3 tags, AAC, Ogg Vorbis, Windows Media), in
# folders of 1000: every path is its own, the disk holds each file once. The
# corpus is kept in $VELLORAN_CORPUS_DIR (default /tmp/velloran-corpus)
# under links-COUNT. OTHER_BINARY, another velloran-report (an older build),
# is measured beside this one.
set -euo pipefail
source "$(dirname "$0")/common.sh"
count=${1:-100000}
runs=${2:-3}
other=${3:-}
bench_build velloran-report
corpus="${VELLORAN_CORPUS_DIR:-/tmp/velloran-corpus}/links-$count"

if [[ ! -f $corpus/.done ]]; then
  rm -rf "$corpus"
  mkdir -p "$corpus/sources"
  fixtures="$top/tests/fixtures"
  sources=("$fixtures/mpeg/eyed3_v24_utf8.mp3" "$fixtures/foundation/v1v2.mp3" "$fixtures/apeflac/tagged.aac"
           "$fixtures/ogg/tagged_stereo.ogg" "$fixtures/wma/tagged.wma")
  for s in "${sources[@]}"; do cp "$s" "$corpus/sources/"; done
  for ((n = 0; n < count; n++)); do
    s=${sources[$((n % ${#sources[@]}))]}
    folder=$(printf '%s/files/%03d' "$corpus" $((n / 1000)))
    [[ $((n % 1000)) -eq 0 ]] && mkdir -p "$folder"
    ln "$corpus/sources/$(basename "$s")" "$(printf '%s/%06d.%s' "$folder" "$n" "${s##*.}")"
  done
  echo "$count" >"$corpus/.done"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
commands=("this build=$build/bin/velloran-report --template catalogue.htm -o $work/this.htm $corpus/files")
if [[ -n $other ]]; then
  commands+=("other build=$other --template catalogue.htm -o $work/other.htm $corpus/files")
fi
echo "files: $count (links to 5 small tagged files), catalogue.htm, $runs runs each"
"$top/bench/measure.py" "$runs" "${commands[@]}"
echo "rows written: $(grep -c '<tr' "$work/this.htm" || true)"
