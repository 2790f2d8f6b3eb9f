#!/usr/bin/env bash
# Builds the Debian packages from the normal build in build/ (cpack -G DEB):
# velloran_VERSION_ARCH.deb (the programs, the library and their data) and
# liborva-tags-dev_VERSION_ARCH.deb (header, pkg-config file, .so link), with
# their dependencies worked out by dpkg-shlibdeps, then checks both with
# lintian, which fails on any error. Prints the path of velloran's package.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/install-deps.sh"
dir=$("$top/scripts/build.sh" | tail -n 1)
cd "$dir"
rm -f ./*.deb
cpack -G DEB >&2
lintian --fail-on error ./*.deb >&2
ls "$dir"/velloran_*.deb
