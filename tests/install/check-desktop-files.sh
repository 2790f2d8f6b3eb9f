#!/usr/bin/env bash
# The desktop entry and the AppStream data pass their validators and agree
# with the programs (version, the files they read), and the manual pages
# name every option that --help names.
#   check-desktop-files.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
id=org.velloran.Velloran

desktop-file-validate "$src/data/$id.desktop"
appstreamcli validate --no-net --pedantic "$src/data/$id.metainfo.xml"

# The metainfo's newest release is the version the programs print.
version=$("$build/bin/velloran-report" --version | cut -d' ' -f2)
newest=$(grep -m 1 -o '<release version="[^"]*"' "$src/data/$id.metainfo.xml" | cut -d'"' -f2)
[[ "$newest" == "$version" ]] || fail "the metainfo's newest release is '$newest', the programs say $version"

# The desktop entry offers the program every kind of music file it reads:
# each extension that shared-mime-info knows maps to a listed MIME type.
mime_types=";$(sed -n 's/^MimeType=//p' "$src/data/$id.desktop")"
for extension in $("$build/bin/velloran-report" --list-extensions); do
  known=$(awk -F: -v glob="*$extension" 'tolower($3) == glob { print $2 }' /usr/share/mime/globs2)
  [[ -z "$known" ]] && continue  # no MIME type of its own (.mp1)
  listed=false
  for type in $known; do [[ "$mime_types" == *";$type;"* ]] && listed=true; done
  $listed || fail "the desktop entry's MimeType lacks a type of $extension (one of: $(echo $known))"
done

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
