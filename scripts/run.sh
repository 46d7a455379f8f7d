#!/usr/bin/env bash
# Builds Zerlo (installing what the build needs) and runs it with the given options.
# Usage: scripts/run.sh [zerlo options]   e.g. scripts/run.sh --terminal
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# Whatever the set-up and the build say goes to standard error: the program's standard
# output (--text -, --screenshot -) stays its own.
"$root/scripts/setup.sh" build >&2
if [[ ! -f "$root/build/release/CMakeCache.txt" ]]; then
  echo "Configuring the build in build/release" >&2
  # (the folder of the build's log, before the build makes it)
  mkdir -p "$root/build/release"
fi
# The build's progress, on one line written over when standard error is a terminal.
show_progress() {
  local line
  while IFS= read -r line; do
    [[ "$line" == \[* ]] || continue
    if [[ -t 2 ]]; then printf '\r\033[K%s' "${line:0:78}" >&2; else echo "$line" >&2; fi
  done
  if [[ -t 2 ]]; then printf '\r\033[K' >&2; fi
}
if ! build_preset release --target zerlo 2>&1 |
    tee "$root/build/release/build.log" | show_progress; then
  cat "$root/build/release/build.log" >&2
  exit 1
fi
exec "$root/build/release/zerlo" "$@"
