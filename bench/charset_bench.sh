#!/usr/bin/env bash
# Times, in one run, the catalogue report of music files whose tags are all
# Japanese, once written in iso-8859-1 (every tag character then becomes a
# character reference) and once in UTF-8, and prints both and their ratio.
# The page encoding is meant to stay linear: iso-8859-1 at most 1.5 times
# UTF-8. Not part of ./test.sh.
#
#   bench/charset_bench.sh [COUNT] [RUNS]      (defaults: 16000 files, 5 runs)
#
# The corpus, copies of one short MP3 under an ID3v2.4 tag of Japanese
# titles, artists and albums, is kept in $VELLORAN_CORPUS_DIR (default
# /tmp/velloran-corpus) under japanese-COUNT.
set -euo pipefail
source "$(dirname "$0")/common.sh"
count=${1:-16000}
runs=${2:-5}
bench_build velloran-report
corpus="${VELLORAN_CORPUS_DIR:-/tmp/velloran-corpus}/japanese-$count"

if [[ ! -f $corpus/.done ]]; then
  rm -rf "$corpus"
  python3 - "$top/tests/fixtures/foundation/plain.mp3" "$corpus" "$count" <<'PY'
import os, sys
audio, out, count = open(sys.argv[1], "rb").read(), sys.argv[2], int(sys.argv[3])

def frame(name, text):
    body = b"\x03" + text.encode("utf-8")  # encoding 3: UTF-8
    size = len(body)
    synchsafe = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
    return name.encode() + synchsafe + b"\x00\x00" + body

def tag(frames):
    body = b"".join(frames)
    size = len(body)
    return b"ID3\x04\x00\x00" + bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F]) + body

for n in range(count):
    folder = os.path.join(out, "album%03d" % (n // 100))
    os.makedirs(folder, exist_ok=True)
    frames = [frame("TIT2", "夜明けの歌 第%d番" % n), frame("TPE1", "山田花子と東京交響楽団"),
              frame("TALB", "日本の歌曲集 その%d" % (n // 100)), frame("TCON", "クラシック"),
              frame("TDRC", "2019"), frame("TRCK", str(n % 100 + 1))]
    with open(os.path.join(folder, "track%05d.mp3" % n), "wb") as f:
        f.write(tag(frames) + audio)
open(os.path.join(out, ".done"), "w").write(str(count))
PY
fi

report="$build/bin/velloran-report"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "files: $count (Japanese tags), catalogue.htm, $runs runs each"
MEASURE_JSON="$work/figures.json" "$top/bench/measure.py" "$runs" \
  "utf-8=$report --template catalogue.htm --charset utf-8 -o $work/utf8.htm $corpus" \
  "iso-8859-1=$report --template catalogue.htm --charset iso-8859-1 -o $work/latin1.htm $corpus"
python3 - "$work/figures.json" <<'PY'
import json, sys
f = json.load(open(sys.argv[1]))
ratio = f["iso-8859-1"]["median"] / f["utf-8"]["median"]
print(f"ratio iso-8859-1 / utf-8: {ratio:.2f} ({'within' if ratio <= 1.5 else 'OVER'} the limit of 1.5)")
PY
