#!/usr/bin/env bash
# Takes the pictures of the main window in docs/ under a virtual X server,
# each with the sample tracks and a dozen test files added from the command
# line, a row focused by a real click and key presses, and settings of its
# own (the user's are not touched):
#   window.png            the first sample track (cover and lyrics) focused
#   window-dark.png       the same under a dark desktop palette
#   window-long-path.png  a track in a folder with a very long path focused
#   window-filter.png     the filter box in use
#   scripts/screenshot-window.sh [FOLDER]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

if [[ "${1:-}" != --inside ]]; then
  out=$(realpath -m "${1:-$top/docs}")
  "$top/scripts/install-deps.sh"
  dir=$("$top/scripts/build.sh" | tail -n 1)
  mkdir -p "$out"
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$dir/bin/velloran" "$out"
fi

program=$2
out=$3
fx="$top/tests/fixtures"
files=(
  "$top/samples"
  "$fx/wma/tagged.wma"
  "$fx/mpeg/eyed3_v24_utf8.mp3" "$fx/mpeg/id3v2_v23_latin1.mp3" "$fx/mpeg/bigcover_v24.mp3"
  "$fx/mpeg/layer2.mp2" "$fx/foundation/v1only.mp3" "$fx/apeflac/tagged.ape" "$fx/apeflac/v1000.mpc"
  "$fx/apeflac/id3.flac" "$fx/apeflac/tagged.aac" "$fx/ogg/long_lyrics.ogg" "$fx/wma/clip.wmv"
)
work=$(mktemp -d /tmp/velloran-shots.XXXXXX)
pid=
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# A track in a folder whose path is far longer than the window is wide.
long="$work/Music"
for part in "Collections of field recordings made along the northern coast" \
  "Second season, harbour and lighthouse sessions, remastered for the archive" "Disc 2 of 3"; do
  long="$long/$part"
done
mkdir -p "$long"
cp "$top/samples/01 Morning at the Pier.mp3" "$long/"

# The palette a dark desktop hands to Qt programs: the colour groups of the
# desktop's settings file, read by Qt itself when the desktop says it is KDE.
write_dark_desktop() {
  cat >"$1/kdeglobals" <<'EOF'
[Colors:Window]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
[Colors:View]
BackgroundNormal=35,38,41
BackgroundAlternate=41,44,48
ForegroundNormal=239,240,241
ForegroundInactive=161,169,177
ForegroundLink=41,128,185
ForegroundVisited=127,140,141
[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=239,240,241
[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
EOF
}

# shot NAME FOCUS_ROW FILTER [dark] -- FILE...
# Starts the program on the files, clicks the first row and walks down to
# FOCUS_ROW, types FILTER into the filter box when it is not empty, and
# saves the window as NAME.
shot() {
  local name=$1 focus_row=$2 filter=$3 palette=$4
  shift 5
  local config="$work/config-$name"
  mkdir -p "$config"
  local -a env=(XDG_CONFIG_HOME="$config")
  if [[ "$palette" == dark ]]; then
    write_dark_desktop "$config"
    env+=(XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5)
  fi
  env "${env[@]}" "$program" "$@" &
  pid=$!
  local wid
  wid=$(xdotool search --sync --name "VLR Velloran" | head -n 1)
  sleep 2
  # Click the first row (below the button bar and the filter box), then
  # walk down to the row to show.
  xdotool mousemove --window "$wid" 60 108 click 1
  sleep 0.3
  for ((i = 0; i < focus_row; i++)); do xdotool key Down; done
  if [[ -n "$filter" ]]; then
    xdotool key ctrl+f
    xdotool type --delay 60 "$filter"
    sleep 0.5
    # Back to the list, on the first row left.
    xdotool key Tab Home
  fi
  # Leave the pointer outside the window, where no tool tip opens.
  xdotool mousemove 2 2
  sleep 1.5
  import -window "$wid" "$out/$name"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  echo "$out/$name"
}

# The first sample track has the album's cover and lyrics.
shot window.png 0 "" light -- "${files[@]}"
shot window-dark.png 0 "" dark -- "${files[@]}"
shot window-long-path.png 0 "" light -- "$long" "${files[@]}"
shot window-filter.png 0 "tide" light -- "${files[@]}"
