#!/usr/bin/env bash
# The window front-end on a virtual X server, driven by real key events. Its picture must
# be the headless run's picture of the same keys, scaled to the window: the same colour at
# the centre of every scaled screen pixel.
# Usage: window_xvfb_test.sh ZERLO_BINARY. Exits 77 (skipped) when Xvfb is not installed.
set -euo pipefail
zerlo="$1"
# xdotool reads the characters to type in the locale's encoding.
export LC_ALL=C.UTF-8

if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed: skipped"
  exit 77
fi
for tool in xdotool xmodmap import convert compare; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh test installs it)"; exit 1; }
done

work="$(mktemp -d)"
server=""
program=""
cleanup() {
  [[ -n "$program" ]] && kill "$program" 2>/dev/null
  [[ -n "$server" ]] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# The window saves its screenshots and recordings in the Zerlo folder of the user's
# pictures folder, which user-dirs.dirs names, whatever the current folder: the
# program's home is a private one.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
# shellcheck disable=SC2016 # the file holds "$HOME" as it stands
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
pictures="$HOME/Bilder/Zerlo"
cd /

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.err; do [[ -s "$log" ]] && { echo "--- $log"; cat "$log"; }; done
  exit 1
}

# shellcheck source=poll.sh
source "$(dirname "${BASH_SOURCE[0]}")/poll.sh"

# The server picks a free display and writes its number. Without -noreset it would reset
# its key map whenever its last client leaves.
: >"$work/display"
Xvfb -displayfd 3 -noreset -screen 0 1280x960x24 3>"$work/display" 2>"$work/xvfb.err" &
server=$!
poll grep -q '^[0-9][0-9]*$' "$work/display" || fail "Xvfb did not start"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

# "è" bound to a spare key before the program starts, so that xdotool types it with that
# key instead of remapping one for a moment, which the program may read too late.
spare="$(xmodmap -pke | awk '$2 >= 200 && NF == 3 && !found { found = $2 } END { print found }')"
[[ -n "$spare" ]] || fail "no spare key code"
xmodmap -e "keycode $spare = egrave"

window=""
find_window() { window="$(xdotool search --name '^Zerlo' 2>/dev/null | head -n 1)" && [[ -n "$window" ]]; }

# start NAME OPTIONS...: starts the program in a window and waits until the window is there,
# has the keyboard focus (keys sent before are lost) and shows a picture.
start() {
  local name="$1"
  shift
  "$zerlo" --window "$@" >"$work/$name.out" 2>"$work/$name.err" &
  program=$!
  poll find_window || fail "$name: no window appeared"
  poll ready || fail "$name: the window has no focus or shows nothing"
}
ready() {
  [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$window" ]] || return 1
  shot "$work/ready.png" 2>/dev/null && lit "$work/ready.png" "${WIDTH}x${HEIGHT}+0+0"
}

# finish NAME: waits for the program to end; it must end with exit code 0.
finish() {
  local status=0
  wait "$program" || status=$?
  program=""
  [[ $status -eq 0 ]] || fail "$1: exit code $status"
}

# recording_named FILE: whether the window's title says it records into FILE.
recording_named() { [[ "$(xdotool getwindowname "$window")" == *"recording $pictures/$1 "* ]]; }

# shot FILE: the window's pixels.
shot() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
}

# lit FILE WxH+X+Y: whether any pixel of that part of the picture is not black.
lit() { [[ "$(convert "$1" -crop "$2" +repage -format '%[fx:maxima]' info:)" != 0 ]]; }

# same_picture NAME: the window shows the 640 × 200 picture NAME-expected.png, sampled at
# the centre of each scaled pixel.
same_picture() {
  shot "$work/$1-window.png" 2>/dev/null || return 1
  convert "$work/$1-window.png" -define sample:offset=50 -sample '640x200!' "$work/$1-sampled.png"
  compare -metric AE "$work/$1-expected.png" "$work/$1-sampled.png" null: 2>"$work/$1.diff"
}

# The ellipse typed with real key events, an "è" after the six numbers (an item that is
# not a number, read by no one but echoed), left waiting at the answer prompt.
"$zerlo" --headless --type $' 0.2,0,4,0,0,-1,è\n' --screenshot "$work/ellipse-expected.png"
start ellipse
xdotool key space
xdotool type --delay 20 "0.2,0,4,0,0,-1,è"
xdotool key Return
# The picture matches only once the trace has ended and the prompt waits.
poll same_picture ellipse ||
  fail "ellipse: the window differs from the headless picture in $(cat "$work/ellipse.diff") pixels"
# Exactly the picture --picture seen saves: the window is 1280 × 960, its size at the start.
"$zerlo" --headless --type $' 0.2,0,4,0,0,-1,è\n' --picture seen --screenshot "$work/ellipse-seen.png"
shot "$work/ellipse-window.png"
differing="$(compare -metric AE "$work/ellipse-seen.png" "$work/ellipse-window.png" null: 2>&1 || true)"
[[ "$differing" == 0 ]] || fail "ellipse: the window differs from --picture seen in $differing pixels"
echo "ok: the window shows exactly the picture that --picture seen saves"

# Ctrl+Alt+R records what the window shows into zerlo-0001.gif in the pictures folder, until
# pressed again; Ctrl+Alt+S then saves the picture the recording must end on. Each step is
# waited for in the window, so that the recording holds a frame of each.
"$zerlo" --headless --type $' 0.2,0,4,0,0,-1,è\nxyz' --screenshot "$work/typed-expected.png"
"$zerlo" --headless --type $' 0.2,0,4,0,0,-1,è\nxyz{Backspace}' --screenshot "$work/erased-expected.png"
xdotool key ctrl+alt+r
poll recording_named zerlo-0001.gif || fail "recording: no note in the title: $(xdotool getwindowname "$window")"
xdotool type --delay 50 "xyz"
poll same_picture typed || fail "recording: the typed xyz differs in $(cat "$work/typed.diff") pixels"
xdotool key BackSpace
poll same_picture erased || fail "recording: the Backspace differs in $(cat "$work/erased.diff") pixels"
xdotool key ctrl+alt+r ctrl+alt+s
poll test -s "$pictures/zerlo-0001.png" || fail "recording: no screenshot after the recording"
convert "$pictures/zerlo-0001.gif" -coalesce "$work/frame-%03d.png" || fail "recording: the GIF does not decode"
frames=("$work"/frame-*.png)
((${#frames[@]} >= 3)) || fail "recording: only ${#frames[@]} frames"
differing="$(compare -metric AE "${frames[-1]}" "$pictures/zerlo-0001.png" null: 2>&1 || true)"
[[ "$differing" == 0 ]] || fail "recording: the last frame differs from the window's picture in $differing pixels"
echo "ok: Ctrl+Alt+R recorded ${#frames[@]} frames, the last one the window's picture"

# between_bands FILE WxH BAND PICTURE BAND: whether the window, of that size, shows a picture
# there between two black bands (parts given as WxH+X+Y).
between_bands() {
  shot "$1" 2>/dev/null || return 1
  [[ "${WIDTH}x${HEIGHT}" == "$2" ]] && ! lit "$1" "$3" && lit "$1" "$4" && ! lit "$1" "$5"
}
# Resized, the picture keeps its shape, centred between black bands.
xdotool windowsize "$window" 1000 960
poll between_bands "$work/resized.png" 1000x960 1000x105+0+0 1000x30+0+105 1000x105+0+855 ||
  fail "resized: the picture is not 1000 x 750 at 0,105 between black bands"

# Alt+Enter with no window manager to grant full screen: the window keeps its size (smaller
# than the screen), says so in its title, and shows the whole picture as before, laid out for
# the size it has rather than the screen's.
xdotool windowsize "$window" 900 600
poll between_bands "$work/windowed.png" 900x600 50x600+0+0 800x600+50+0 50x600+850+0 ||
  fail "resized: the picture is not 800 x 600 at 50,0 between black bands"
# The picture before Alt+Enter, once two shots in a row agree.
steady() {
  shot "$work/windowed.png" 2>/dev/null && shot "$work/windowed-again.png" 2>/dev/null &&
    compare -metric AE "$work/windowed.png" "$work/windowed-again.png" null: 2>/dev/null
}
poll steady || fail "resized: the picture does not settle"
xdotool key alt+Return
refused() { [[ "$(xdotool getwindowname "$window")" == *"full screen refused" ]]; }
poll refused || fail "full screen: no note in the title: $(xdotool getwindowname "$window")"
same_as_windowed() {
  shot "$work/refused.png" 2>/dev/null || return 1
  compare -metric AE "$work/windowed.png" "$work/refused.png" null: 2>"$work/refused.diff"
}
poll same_as_windowed ||
  fail "full screen refused: ${WIDTH}x${HEIGHT}, $(cat "$work/refused.diff") pixels differ from the picture before"
echo "ok: Alt+Enter refused without a window manager: the title says so, the picture stays whole"
xdotool type n
xdotool key Return
finish ellipse
[[ ! -s "$work/ellipse.out" ]] || fail "ellipse: unexpected output: $(cat "$work/ellipse.out")"
echo "ok: the window shows the headless picture at 4:3, also resized; typed è; the answer n ends with code 0"

# Square pixels: the picture at twice its size, 1280 × 400; type-ahead keys.
"$zerlo" --headless --type $' 0.2,0,4,0,0,-1\n' --screenshot "$work/square-expected.png"
start square --aspect square --type $' 0.2,0,4,0,0,-1\n'
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ "${WIDTH}x${HEIGHT}" == 1280x400 ]] || fail "square: window of ${WIDTH}x${HEIGHT}"
poll same_picture square ||
  fail "square: the window differs from the headless picture in $(cat "$work/square.diff") pixels"
xdotool key n Return
finish square
echo "ok: square pixels"

# Ctrl+Alt+T draws the true curve of each pass over the picture in orange, which the
# palette has not, and says so in the title; the screenshot key still saves the program's
# own picture, and --explain is written as the pass ends.
"$zerlo" --headless --type $' 0.2,0,4,0,0,-1\n' --screenshot "$work/truecurve-expected.png"
start truecurve --type $' 0.2,0,4,0,0,-1\n' --explain "$work/truecurve.txt"
poll same_picture truecurve || fail "true curve: the picture before differs in $(cat "$work/truecurve.diff") pixels"
poll grep -q '^Pass 1: "0.2,0,4,0,0,-1"$' "$work/truecurve.txt" || fail "true curve: no explanation written"
xdotool key ctrl+alt+t
curve_named() { [[ "$(xdotool getwindowname "$window")" == *"the true curve of each pass in orange"* ]]; }
poll curve_named || fail "true curve: not in the title: $(xdotool getwindowname "$window")"
# orange_on_curve FILE: orange pixels there, every one of them near 0.2·x² + 4·y² = 1 (a
# window pixel is 1/40 of a unit across and 1/48 down; at most 0.2 of F).
orange_on_curve() {
  shot "$1" 2>/dev/null || return 1
  convert "$1" txt:- | awk -F'[,: ]+' '/#FF9600/ {
      x = ($1 / 2 - 0.5 - 300) / 20; y = (100 - ($2 / 4.8 - 0.5)) / 10
      f = 0.2 * x * x + 4 * y * y - 1; if (f < 0) f = -f; if (f > worst) worst = f; n++ }
    END { print n + 0, worst + 0; exit !(n > 200 && worst < 0.2) }' >"$work/orange.txt"
}
poll orange_on_curve "$work/truecurve.png" || fail "true curve: orange pixels (count, worst F): $(cat "$work/orange.txt")"
xdotool key ctrl+alt+s
poll test -s "$pictures/zerlo-0002.png" || fail "true curve: no screenshot"
differing="$(compare -metric AE "$work/truecurve-expected.png" "$pictures/zerlo-0002.png" null: 2>&1 || true)"
[[ "$differing" == 0 ]] || fail "true curve: the screenshot differs from the program's picture in $differing pixels"
rm "$pictures/zerlo-0002.png"
xdotool key ctrl+alt+t
poll same_picture truecurve || fail "true curve: still shown after Ctrl+Alt+T"
xdotool key n Return
finish truecurve
echo "ok: Ctrl+Alt+T shows the true curve over the picture ($(cat "$work/orange.txt") : orange pixels, worst F), never in its screenshot"

# --picture seen: the screenshot key saves the 1280 × 960 picture --screenshot saves for the
# same keys, and Ctrl+Alt+R records in that size; the key's file follows the earlier ones.
"$zerlo" --headless --type $' 0.2,0,4,0,0,-1\n' --picture seen --screenshot "$work/seen-expected.png"
start seen --picture seen --type $' 0.2,0,4,0,0,-1\n'
window_seen() {
  shot "$work/seen-window.png" 2>/dev/null || return 1
  compare -metric AE "$work/seen-expected.png" "$work/seen-window.png" null: 2>"$work/seen.diff"
}
poll window_seen || fail "seen: the window differs from --picture seen in $(cat "$work/seen.diff") pixels"
xdotool key ctrl+alt+r
poll recording_named zerlo-0002.gif || fail "seen: no recording: $(xdotool getwindowname "$window")"
xdotool key ctrl+alt+r ctrl+alt+s
poll test -s "$pictures/zerlo-0002.png" || fail "seen: the screenshot key saved nothing"
[[ "$(identify -format '%wx%h' "$pictures/zerlo-0002.png")" == 1280x960 ]] ||
  fail "seen: the screenshot is $(identify -format '%wx%h' "$pictures/zerlo-0002.png")"
differing="$(compare -metric AE "$work/seen-expected.png" "$pictures/zerlo-0002.png" null: 2>&1 || true)"
[[ "$differing" == 0 ]] || fail "seen: the screenshot key's picture differs from --screenshot in $differing pixels"
poll test -s "$pictures/zerlo-0002.gif" || fail "seen: the recording was not saved"
[[ "$(identify -format '%wx%h\n' "$pictures/zerlo-0002.gif" | head -n 1)" == 1280x960 ]] ||
  fail "seen: the recording is not 1280 x 960"
xdotool key n Return
finish seen
echo "ok: with --picture seen the window's screenshot key and recording save the picture as seen"

# A run-time error: the message goes to standard output and stays on the text screen, in
# the window, until a key is pressed.
start error
xdotool key space
xdotool type "1e39"
xdotool key Return
poll grep -q '^Error 6 at pgm-ctr: 462$' "$work/error.out" || fail "error: no message on standard output"
# The text screen: row 1, where the coefficients stood, is blank; the message is on row 3.
text_screen_shown() {
  shot "$work/error.png" 2>/dev/null || return 1
  lit "$work/error.png" 1280x38+0+77 && ! lit "$work/error.png" 1280x38+0+0
}
poll text_screen_shown || fail "error: the window does not show the message on the text screen"
kill -0 "$program" || fail "error: the program ended before a key was pressed"
xdotool key x
finish error
echo "ok: the error message waits for a key, then the run ends with code 0"
