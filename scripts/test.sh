#!/usr/bin/env bash
# Builds and runs every test: the normal build, the build under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the build with the portable arithmetic only (each
# without the long checks, ctest label "long"), and each fuzz target briefly under
# libFuzzer; the Debian package, checked by lintian, desktop-file-validate and
# appstreamcli; and the WebAssembly build's tests, under node and in headless Chromium.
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

# Each fuzz target under libFuzzer (clang, with the sanitizers) for a short bounded time,
# from its seed corpus; the replays of the corpora already ran in the suites' ctest.
fuzz_briefly() {
  local seconds="${ZERLO_CI_FUZZ_SECONDS:-20}" log
  echo "=== fuzz targets, $seconds s each"
  for target in program number_scan number_text extended_units; do
    log="$root/build/fuzz-$target.log"
    if ! ZERLO_FUZZ_BUILD="$root/build/fuzz-clang" ZERLO_FUZZ_BUILD_JOBS="$jobs" \
        "$root/fuzz/run.sh" "$target" "$seconds" >"$log" 2>&1; then
      tail -n 60 "$log"
      echo "fuzz target $target failed; the input is in build/fuzz-clang/work/$target/artifacts" >&2
      exit 1
    fi
    echo "$target: $(grep -E '^#[0-9]+' "$log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+'), $(grep -oE 'number_of_executed_units: [0-9]+' "$log")"
  done
}

run_suite normal -DCMAKE_BUILD_TYPE=RelWithDebInfo
"$root/tests/browser/run.sh"
fuzz_briefly
run_suite sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERLO_SANITIZE=ON -DZERLO_BENCH=OFF
run_suite portable -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERLO_PORTABLE_ONLY=ON -DZERLO_BENCH=OFF
echo "=== Debian package" && "$root/scripts/check-package.sh"
echo "=== all suites passed"
