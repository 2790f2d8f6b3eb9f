#!/usr/bin/env bash
# The desktop entry and the AppStream data pass their validators, agree with
# each other, and the manual pages name every option that --help names.
#   check-desktop-files.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
id=org.velloran.Velloran

desktop-file-validate "$src/data/$id.desktop"
appstreamcli validate --no-net --pedantic "$src/data/$id.metainfo.xml"

# The metainfo's newest release is the version the programs print.
version=$("$build/bin/velloran-report" --version | cut -d' ' -f2)
grep -q "<release version=\"$version\"" "$src/data/$id.metainfo.xml" ||
  fail "the metainfo has no release $version"

# Every option of the --help texts appears in the manual page, where troff
# writes each "-" as "\-".
for program in velloran velloran-report; do
  options=$("$build/bin/$program" --help | grep -oE '(^|[ ,|[])--?[a-z][a-z0-9-]*' | grep -oE -- '--?[a-z][a-z0-9-]*' | sort -u)
  [[ -n "$options" ]] || fail "$program --help names no option"
  page=$(sed 's/\\-/-/g' "$src/data/man/$program.1.in")
  for option in $options; do
    grep -qF -- "$option" <<<"$page" || fail "the manual page of $program lacks $option"
  done
done
echo "desktop entry, metainfo and manual pages: all checks passed"
