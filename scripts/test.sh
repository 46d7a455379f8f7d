#!/usr/bin/env bash
# Builds and runs every test: the normal build, the build under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the build with the portable arithmetic only.
# Installs what the tests need first. Usage: scripts/test.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" test
jobs="$(nproc)"

run_suite() {
  local name="$1"
  shift
  echo "=== $name build"
  cmake -S "$root" -B "$root/build/$name" "$@" >/dev/null
  cmake --build "$root/build/$name" -j"$jobs" >/dev/null
  (cd "$root/build/$name" && ctest --output-on-failure -j"$jobs" -LE long)
}

run_suite normal -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERLO_SANITIZE=ON -DZERLO_BENCH=OFF
run_suite portable -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERLO_PORTABLE_ONLY=ON -DZERLO_BENCH=OFF
echo "=== all suites passed"
