#!/usr/bin/env bash
# The test emulator of the Windows builds: runs LOADER PROGRAM ARGS... (wine's loader and
# a Windows program) and passes on its output and exit status.
#
# Now and then wine's loader ends with status 1 a few milliseconds after it was started,
# having started no Windows process and written nothing on either stream; the wine server
# was up and serving the other tests at the time, and the same command passes when run
# again (measured: once in about 4,000 starts with six at a time on a loaded machine).
# That failure alone, status 1 with both streams empty, is retried, at most twice: a test
# program always writes before it ends, a silent program (an installer) that really fails
# fails again, and any other status, or any output, is the program's own and is passed on
# as it is. Each retry is noted in ZERLO_WINE_RETRY_LOG when that names a file.
#
# The output is held until the program ends, to know that it wrote nothing. bash, unlike
# Debian's sh, passes on environment entries whose names are no shell names ("87").
set -uo pipefail
out="$(mktemp)"
err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2 3; do
  "$@" >"$out" 2>"$err"
  status=$?
  [[ $status -eq 1 && ! -s "$out" && ! -s "$err" && $attempt -lt 3 ]] || break
  if [[ -n "${ZERLO_WINE_RETRY_LOG:-}" ]]; then
    echo "$(date -u +%FT%TZ) status 1, nothing written, started again: $*" >>"$ZERLO_WINE_RETRY_LOG"
  fi
done
cat "$out"
cat "$err" >&2
exit "$status"
