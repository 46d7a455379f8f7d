#!/usr/bin/env bash
# The program holds only what it runs: none of the names that only the tests use
# (tests/support/test_system.h, the support library's namespace) is among its symbols.
# Usage: no_test_code_test.sh ZERLO_BINARY (a build with its symbol table, as Release is)
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: no_test_code_test.sh ZERLO_BINARY" >&2; exit 2; }
test_only_names='runChildProcess|ChildProcessEnd|setSystemEnvironment|removeSystemEnvironment|zerlo::testing::'
symbols="$(nm -C "$1")"
# A program without its symbol table would pass whatever it held.
grep -q 'zerlo::systemMajorVersion' <<<"$symbols" ||
  { echo "FAIL: $1 has no symbol table to look in" >&2; exit 1; }
if found="$(grep -E "$test_only_names" <<<"$symbols")"; then
  echo "FAIL: $1 holds code that only the tests use:" >&2
  echo "$found" >&2
  exit 1
fi
echo "$1: none of the tests' own names"
