#!/usr/bin/env bash
# shellcheck disable=SC2016  # wait_for's conditions are in single quotes: it evaluates them
# A terminal that goes away while `zerlo --terminal` is busy tracing (paced to a period
# machine, so the trace surely runs): first a hangup signal with the terminal still there,
# then the terminal itself closed. Each time the process must end; after the signal it
# exits with 128 + SIGHUP and leaves the terminal in its normal mode (canonical input and
# echo), not raw.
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

# Each part has a tmux server of its own, on a socket in this test's own folder: a client
# that connects to a server while it is still exiting after kill-server fails with
# "server exited unexpectedly".
dir="$(mktemp -d)"
socket=""
tmux_() { tmux -f /dev/null -S "$socket" "$@"; }
cleanup() {
  [[ -z "$socket" ]] || tmux_ kill-server 2>/dev/null || true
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

# Polls the command $1 every 0.1 s until it succeeds, up to one deadline far above the
# slowest machine (qemu, sanitizers, two busy cores): a guard against a hang.
wait_for() {
  local deadline=$((SECONDS + 240))
  until eval "$1"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
screen() { tmux_ capture-pane -p -t zerlo; }
fail() { echo "FAIL: $*"; echo "--- screen:"; screen || true; exit 1; }

# start_tracing PART: a new server and its pane, the program tracing in it.
start_tracing() {
  socket="$dir/$1.socket"
  rm -f "$dir/pid" "$dir/status" "$dir/modes"
  tmux_ new-session -d -s zerlo -x 80 -y 25 "sh $dir/pane.sh"
  wait_for '[ -s "$dir/pid" ] && screen | grep -q "Premi un tasto"' || fail "no help screen"
  tmux_ send-keys -t zerlo x
  wait_for 'screen | grep -q "a11,a12"' || fail "no coefficient prompt"
  tmux_ send-keys -t zerlo "0.2,0,4,0,0,-1" Enter
  wait_for 'screen | grep -q "ellisse non degenere"' || fail "no classification"
  pid="$(cat "$dir/pid")"
  kill -0 "$pid" || fail "the program is not running"
  ! screen | grep -q "Ancora" || fail "the trace ended before the terminal went away"
}

echo "hangup signal while tracing"
start_tracing signal
kill -HUP "$pid"
wait_for '[ -s "$dir/modes" ]' || fail "still running after SIGHUP"
[[ "$(cat "$dir/status")" == 129 ]] || fail "exit status $(cat "$dir/status"), expected 129"
grep -qE '(^| )icanon( |$)' "$dir/modes" || fail "left without canonical input: $(cat "$dir/modes")"
grep -qE '(^| )echo( |$)' "$dir/modes" || fail "left without echo: $(cat "$dir/modes")"
tmux_ kill-server

echo "terminal closed while tracing"
start_tracing closed
tmux_ kill-session -t zerlo
wait_for '! kill -0 "$pid" 2>/dev/null' || fail "still running after its terminal closed"
echo "both passed"
