#!/usr/bin/env bash
# Installs a built velloran package with apt-get, runs the installed
# velloran-report (--version, and a report of samples/) as a user without
# write access to /usr, checks that nothing was written under the installed
# data folder, and removes the package again. Needs root (CI runs as root).
#   check-package.sh PATH/velloran_VERSION_ARCH.deb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deb=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ $(id -u) -eq 0 ]] || fail "run as root: the package is installed with apt-get"

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$deb" >/dev/null
user=velloran-check
made_user=false
cleanup() {
  apt-get purge -y -qq velloran >/dev/null || true
  if $made_user; then userdel -r "$user" 2>/dev/null || true; fi
}
trap cleanup EXIT

version=$(dpkg-query -W -f='${Version}' velloran)
[[ "$(velloran-report --version)" == "velloran-report $version" ]] || fail "velloran-report --version"
[[ "$(velloran --version)" == "velloran $version" ]] || fail "velloran --version"
before=$(find /usr/share/velloran /usr/bin/velloran-report -printf '%p %s %T@\n' | sort)

# An ordinary user when one can be made; else root, with the installed data
# folder made read-only for the run.
if command -v useradd >/dev/null && useradd -m "$user" 2>/dev/null; then
  made_user=true
  as_user() { runuser -u "$user" -- env -u LD_LIBRARY_PATH HOME="/home/$user" "$@"; }
  home=/home/$user
else
  echo "no user could be made: running as root with /usr/share/velloran read-only" >&2
  chmod -R a-w /usr/share/velloran
  home=$(mktemp -d)
  as_user() { env -u LD_LIBRARY_PATH HOME="$home" "$@"; }
fi
cp -r "$top/samples" "$home/samples"
chown -R "$(stat -c %u "$home")" "$home/samples"
written=$(cd "$home" && as_user velloran-report "$home/samples")
[[ "$written" == "$home/"*.htm && -s "$written" ]] || fail "no report written: '$written'"
grep -q 'Morning at the Pier' "$written" || fail "the report lacks the first sample's title"
preview=$(cd "$home" && as_user velloran-report --preview "$home/samples")
[[ "$preview" == "$home/.local/share/velloran/temp/"* ]] || fail "preview not in the user's data folder: '$preview'"
after=$(find /usr/share/velloran /usr/bin/velloran-report -printf '%p %s %T@\n' | sort)
[[ "$before" == "$after" ]] || fail "the installed files changed"
echo "installed package: report written to $written"
