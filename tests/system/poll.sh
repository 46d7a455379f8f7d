# shellcheck shell=bash
# Sourced by the whole-program tests that wait for a state.
#
# poll COMMAND...: runs the command every 50 ms until it succeeds, up to one deadline far
# above the slowest machine (sanitizers, wine, two busy cores): a guard against a hang.
poll() {
  local deadline=$((SECONDS + 300))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}
