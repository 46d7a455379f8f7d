#!/usr/bin/env bash
# A terminal that goes away while `zerlo --terminal` is busy tracing (paced to a period
# machine, so the trace surely runs): first a hangup signal with the terminal still there,
# then the terminal itself closed. Each time the process must end within a few seconds;
# after the signal it exits with 128 + SIGHUP and leaves the terminal in its normal mode
# (canonical input and echo), not raw.
# Usage: terminal_hangup_test.sh [EMULATOR...] ZERLO_BINARY. Exit status 77 (skipped)
# without tmux or without a terminal front-end in the binary.
set -euo pipefail
[[ $# -ge 1 ]] || { echo "usage: terminal_hangup_test.sh [EMULATOR...] ZERLO_BINARY" >&2; exit 2; }
zerlo=("$@")
command_words="$(printf '"%s" ' "${zerlo[@]}")"
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
probe="$("${zerlo[@]}" --terminal </dev/null 2>&1 || true)"
if [[ "$probe" == *"no terminal front-end"* ]]; then
  echo "this build has no terminal front-end"
  exit 77
fi

dir="$(mktemp -d)"
socket="zerlo-hangup-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

# The pane runs a shell that runs the program (its process id in $dir/pid), then records
# the exit status and the terminal's modes once the program has ended.
cat >"$dir/pane.sh" <<SCRIPT
sh -c 'echo \$\$ > "$dir/pid"; exec $command_words--terminal --pace pc'
echo \$? > "$dir/status"
stty -a > "$dir/modes"
sleep 600
SCRIPT

# Waits up to $2 tenths of a second for the command $1 to succeed.
wait_for() {
  for _ in $(seq 1 "$2"); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}
screen() { tmux -L "$socket" capture-pane -p -t zerlo; }
fail() { echo "FAIL: $*"; echo "--- screen:"; screen || true; exit 1; }

start_tracing() {
  rm -f "$dir/pid" "$dir/status" "$dir/modes"
  tmux -L "$socket" new-session -d -s zerlo -x 80 -y 25 "sh $dir/pane.sh"
  wait_for '[ -s "$dir/pid" ] && screen | grep -q "Premi un tasto"' 100 || fail "no help screen"
  tmux -L "$socket" send-keys -t zerlo x
  wait_for 'screen | grep -q "a11,a12"' 100 || fail "no coefficient prompt"
  tmux -L "$socket" send-keys -t zerlo "0.2,0,4,0,0,-1" Enter
  wait_for 'screen | grep -q "ellisse non degenere"' 100 || fail "no classification"
  pid="$(cat "$dir/pid")"
  kill -0 "$pid" || fail "the program is not running"
  ! screen | grep -q "Ancora" || fail "the trace ended before the terminal went away"
}

echo "hangup signal while tracing"
start_tracing
kill -HUP "$pid"
wait_for '[ -s "$dir/modes" ]' 50 || fail "still running 5 s after SIGHUP"
[[ "$(cat "$dir/status")" == 129 ]] || fail "exit status $(cat "$dir/status"), expected 129"
grep -qE '(^| )icanon( |$)' "$dir/modes" || fail "left without canonical input: $(cat "$dir/modes")"
grep -qE '(^| )echo( |$)' "$dir/modes" || fail "left without echo: $(cat "$dir/modes")"
tmux -L "$socket" kill-server

echo "terminal closed while tracing"
start_tracing
tmux -L "$socket" kill-session -t zerlo
wait_for '! kill -0 "$pid" 2>/dev/null' 50 || fail "still running 5 s after its terminal closed"
echo "both passed"
