#!/usr/bin/env bash
# Renders the program icon app/icons/velloran.svg into the PNG sizes that
# the desktop's icon theme asks for, into data/icons/SIZE/. The PNGs are
# committed; run this again after changing the SVG (needs rsvg-convert from
# librsvg2-bin, which scripts/install-deps.sh installs).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$top/data/icons/$size"
  rsvg-convert -w "$size" -h "$size" "$top/app/icons/velloran.svg" -o "$top/data/icons/$size/org.velloran.Velloran.png"
done
