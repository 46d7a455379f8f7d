#!/usr/bin/env bash
# The terminal front-end on wine's console, driven in a tmux pane of its own: the help
# screen, the six numbers typed and the ellipse drawn in braille with no escape sequence
# shown as text, Esc clearing a typed answer, S for another curve (a parabola), and Ctrl+C twice ending
# the program with status 0.
# Usage: windows_terminal_test.sh EMULATOR... ZERLO_EXE
set -euo pipefail
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
dir="$(mktemp -d)"
tmux_() { tmux -f /dev/null -S "$dir/socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true; rm -rf "$dir"' EXIT
# Wine writes the console to the terminal in the locale's character set: UTF-8 for the
# braille and the box lines.
export LC_ALL=C.UTF-8
deadline=$((SECONDS + 300))

screen() { tmux_ capture-pane -p 2>/dev/null || true; }
fail() {
  echo "FAIL: $*"
  echo "--- the pane:"
  screen
  exit 1
}
# Waits until the pane shows TEXT (a fixed string; the pane's lines end in no spaces), or
# fails at the deadline.
wait_for() {
  until screen | grep -qF -- "$1"; do
    ((SECONDS < deadline)) || fail "the pane never showed \"$1\""
    sleep 0.1
  done
}
wait_for_no() {
  while screen | grep -qF -- "$1"; do
    ((SECONDS < deadline)) || fail "the pane still shows \"$1\""
    sleep 0.1
  done
}

# The suite's wine_emulator.sh holds the program's output in a file; here the program
# must write to the pane's console, so wine is run without it.
program=""
for word in "$@"; do
  [[ "$word" == */wine_emulator.sh ]] || printf -v program '%s%q ' "$program" "$word"
done
tmux_ new-session -d -x 80 -y 25 "$program--terminal; echo \$? >'$dir/status'"
tmux_ set-option -g remain-on-exit on

prompt="a11,a12,a22,a13,a23,a33?"
wait_for "Premi un tasto"
tmux_ send-keys Space
wait_for "$prompt"
tmux_ send-keys -l "0.2,0,4,0,0,-1"
wait_for "$prompt 0.2,0,4,0,0,-1"
tmux_ send-keys Enter
wait_for "Ancora? (S/N) ?"
wait_for "ellisse non degenere"
picture="$(screen)"
[[ "$(sed -n 20p <<<"$picture")" == "ellisse non degenere"* ]] || fail "the curve's name is not on row 20"
# The axes and the ellipse: braille (U+2800 to U+28FF) on every row below the prompts.
for row in $(seq 3 25); do
  sed -n "${row}p" <<<"$picture" | LC_ALL=C grep -q $'\xe2[\xa0-\xa3]' || fail "no braille on row $row"
done
! grep -qE '\[[0-9;]*[mHJhl]' <<<"$picture" || fail "escape sequences shown as text"

tmux_ send-keys -l s
wait_for "(S/N) ? s"
tmux_ send-keys Escape
wait_for_no "(S/N) ? s"
# Another pass on the same picture: the parabola's name replaces the ellipse's.
tmux_ send-keys -l s
tmux_ send-keys Enter
tmux_ send-keys -l "1,0,0,0,-1,0"
tmux_ send-keys Enter
wait_for "parabola non degenere"

tmux_ send-keys C-c
wait_for "Ctrl+C again to quit"
tmux_ send-keys C-c
until [[ -s "$dir/status" ]]; do
  ((SECONDS < deadline)) || fail "the program did not end after Ctrl+C twice"
  sleep 0.1
done
[[ "$(cat "$dir/status")" == 0 ]] || fail "the program ended with status $(cat "$dir/status")"
echo "the terminal front-end answered under wine's console"
