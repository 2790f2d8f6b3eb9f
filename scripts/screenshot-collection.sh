#!/usr/bin/env bash
# Renders the collection report of samples/ in headless Chromium and saves
# three pictures in docs/ (or the folder given as first argument):
# collection-light.png and collection-dark.png at 1280 x 800, the dark one
# sorted by Time, longest first; collection-phone.png at 400 pixels wide.
#   scripts/screenshot-collection.sh [FOLDER]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/docs}")

"$top/scripts/install-deps.sh"
dir="$top/build"
cmake -S "$top" -B "$dir" -G Ninja >&2
cmake --build "$dir" -j 2 --target velloran-report >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
page=$("$dir/bin/velloran-report" --template collection.htm --charset utf-8 --title "Sample tracks" \
  -o "$work/collection.htm" "$top/samples")
mkdir -p "$out"
node "$top/scripts/screenshot-collection.mjs" "$page" "$out"
