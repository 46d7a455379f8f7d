#!/usr/bin/env bash
# Checks the formatting of every C++ file against .clang-format, then builds and runs
# every test: the normal build, the build under AddressSanitizer and
# UndefinedBehaviorSanitizer, the build with the portable arithmetic only, the build with
# clang, and the cross builds for i386, aarch64 and s390x under qemu (scripts/cross.sh;
# each suite without the long checks, ctest label "long"); each fuzz target briefly under
# libFuzzer; the Debian package, checked by lintian, desktop-file-validate and
# appstreamcli; and the WebAssembly build's tests, under node and in headless Chromium.
# Installs what the tests need first. Usage: scripts/test.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" test
jobs="$(nproc)"

# Every C++ file as clang-format writes it with the project's .clang-format; a file that
# differs fails the run (clang-format -i FILE mends it).
check_format() {
  echo "=== formatting"
  local files
  mapfile -t files < <(git -C "$root" ls-files '*.cpp' '*.h')
  if ! (cd "$root" && clang-format --dry-run --Werror "${files[@]}"); then
    echo "these files differ from .clang-format: run clang-format -i on them" >&2
    exit 1
  fi
  echo "${#files[@]} files formatted"
}

run_suite() {
  local name="$1" start="$SECONDS"
  shift
  echo "=== $name build"
  cmake -S "$root" -B "$root/build/$name" "$@" >/dev/null
  cmake --build "$root/build/$name" -j"$jobs" >/dev/null
  (cd "$root/build/$name" && ctest --output-on-failure -j"$jobs" -LE long)
  echo "suite time (build and tests): $((SECONDS - start)) s"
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

# A cross build's suite (scripts/cross.sh) in the background, beside the other cross
# suites; its output in build/cross-ARCH.log. Their installs run one at a time.
cross_runs=()
cross_suite() {
  "$root/scripts/cross.sh" "$1" install
  (
    start="$SECONDS"
    ZERLO_NATIVE_PROGRAM="$root/build/normal/zerlo" ZERLO_CROSS_JOBS="$(((jobs + 2) / 3))" \
      "$root/scripts/cross.sh" "$1"
    echo "suite time (build and tests): $((SECONDS - start)) s"
  ) >"$root/build/cross-$1.log" 2>&1 &
  cross_runs+=("$!:$1")
}

# Waits for the cross suites and shows each one's closing lines, or all of a failed one.
cross_results() {
  local run arch log failed=0
  for run in "${cross_runs[@]}"; do
    arch="${run#*:}" log="$root/build/cross-${run#*:}.log"
    echo "=== $arch cross build"
    if wait "${run%%:*}"; then
      grep -E "tests passed|Total Test time|suite time" "$log"
    else
      cat "$log"
      failed=1
    fi
  done
  [[ $failed -eq 0 ]] || { echo "a cross suite failed" >&2; exit 1; }
}

check_format
run_suite normal -DCMAKE_BUILD_TYPE=RelWithDebInfo
"$root/tests/browser/run.sh"
fuzz_briefly
run_suite sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERLO_SANITIZE=ON -DZERLO_BENCH=OFF
run_suite portable -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERLO_PORTABLE_ONLY=ON -DZERLO_BENCH=OFF
run_suite clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++
echo "=== Debian package" && "$root/scripts/check-package.sh"
cross_suite i386
cross_suite aarch64
cross_suite s390x
for arch in windows-x86_64 windows-i686; do cross_suite "$arch"; done
cross_results
echo "=== all suites passed"
