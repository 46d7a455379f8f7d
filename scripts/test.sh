#!/usr/bin/env bash
# The test command: installs what the tests need, then runs every stage below, or the
# stages named. Each stage prints its time; a failing stage stops the run.
#
# Usage: scripts/test.sh                 every stage, as CI runs it
#        scripts/test.sh STAGE [ARG...]  the stages named, e.g. `normal`, `cross aarch64`
#        scripts/test.sh --help
# ZERLO_JOBS sets the parallel jobs of builds and tests (default: nproc).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# A build of CMakePresets.json configured, built and its ctest suite run (the preset's
# test filter: all but the long checks).
preset_suite() {
  cmake --preset "$1" -S "$root" >/dev/null
  cmake --build --preset "$1" >/dev/null
  (cd "$root" && ctest --preset "$1")
}

# The stages, each one function; `stages` is the order of the whole run.
stages=(format normal browser fuzz sanitize portable clang package cross)
describe_stages() {
  cat <<'TEXT'
  format            every C++ file as clang-format writes it with .clang-format
  normal            the dev build (GCC) and its suite; its program feeds browser and cross
  browser           the WebAssembly build's suite under node, the page in headless Chromium
  fuzz              each fuzz target for ZERLO_CI_FUZZ_SECONDS (20) under libFuzzer
  sanitize          the suite under AddressSanitizer and UndefinedBehaviorSanitizer
  portable          the suite with the portable arithmetic only
  clang             the suite built with clang
  package           the Debian package through lintian, desktop-file-validate, appstreamcli
  cross [ARCH...]   the cross suites (i386, aarch64, s390x; all when none is named) side
                    by side, each with its share of the jobs
TEXT
}

# A file that differs from .clang-format fails the run (clang-format -i FILE mends it).
stage_format() {
  local files
  mapfile -t files < <(git -C "$root" ls-files '*.cpp' '*.h')
  if ! (cd "$root" && clang-format --dry-run --Werror "${files[@]}"); then
    echo "these files differ from .clang-format: run clang-format -i on them" >&2
    return 1
  fi
  echo "${#files[@]} files formatted"
}

stage_normal() { preset_suite dev; }
stage_sanitize() { preset_suite sanitize; }
stage_portable() { preset_suite portable; }
stage_clang() { preset_suite clang; }
stage_package() { "$root/scripts/check-package.sh"; }

stage_browser() { "$root/tests/browser/run.sh"; }

# Each fuzz target under libFuzzer (clang, with the sanitizers) for a short bounded time,
# from its seed corpus; the replays of the corpora already ran in the suites' ctest.
stage_fuzz() {
  local seconds="${ZERLO_CI_FUZZ_SECONDS:-20}" log target
  for target in program number_scan number_text extended_units; do
    log="$root/build/fuzz-$target.log"
    if ! "$root/fuzz/run.sh" "$target" "$seconds" >"$log" 2>&1; then
      tail -n 60 "$log"
      echo "fuzz target $target failed; the input is in build/fuzz/work/$target/artifacts" >&2
      return 1
    fi
    echo "$target: $(grep -E '^#[0-9]+' "$log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+'), $(grep -oE 'number_of_executed_units: [0-9]+' "$log")"
  done
}

# The cross suites side by side, each in the background with its share of the jobs and
# its output in build/cross-ARCH.log; their installs run first, one at a time.
stage_cross() {
  local arches=("$@") arch run failed=0 runs=()
  [[ ${#arches[@]} -gt 0 ]] || arches=(i386 aarch64 s390x)
  ensure_dev_program
  for arch in "${arches[@]}"; do "$root/scripts/cross.sh" "$arch" install; done
  local share=$(((ZERLO_JOBS + ${#arches[@]} - 1) / ${#arches[@]}))
  for arch in "${arches[@]}"; do
    (
      start="$SECONDS"
      CMAKE_BUILD_PARALLEL_LEVEL="$share" CTEST_PARALLEL_LEVEL="$share" \
        "$root/scripts/cross.sh" "$arch"
      echo "suite time (build and tests): $((SECONDS - start)) s"
    ) >"$root/build/cross-$arch.log" 2>&1 &
    runs+=("$!:$arch")
  done
  for run in "${runs[@]}"; do
    arch="${run#*:}"
    echo "--- $arch"
    if wait "${run%%:*}"; then
      grep -E "tests passed|Total Test time|suite time" "$root/build/cross-$arch.log"
    else
      cat "$root/build/cross-$arch.log"
      failed=1
    fi
  done
  [[ $failed -eq 0 ]] || { echo "a cross suite failed" >&2; return 1; }
}

# run_stage NAME [ARG...]: one stage, with its time; the times so far in `times`.
times=()
run_stage() {
  local name="$1" start="$SECONDS"
  shift
  echo "=== $name $*"
  "stage_$name" "$@"
  echo "=== $name: $((SECONDS - start)) s"
  times+=("$name $((SECONDS - start)) s")
}

case "${1:-}" in
  -h | --help)
    echo "Usage: scripts/test.sh [STAGE [ARG...]]... (no stage: all of them, in this order)"
    describe_stages
    echo "ZERLO_JOBS sets the parallel jobs of builds and tests (default: nproc, here $(nproc))."
    exit 0
    ;;
esac
"$root/scripts/setup.sh" test
mkdir -p "$root/build"
begin="$SECONDS"
if [[ $# -eq 0 ]]; then
  for stage in "${stages[@]}"; do run_stage "$stage"; done
  echo "=== all stages passed in $((SECONDS - begin)) s on $ZERLO_JOBS jobs: $(IFS=,; echo "${times[*]}")"
else
  # A stage name starts a stage; the words after it, up to the next stage name, are its
  # arguments.
  while [[ $# -gt 0 ]]; do
    stage="$1" arguments=()
    shift
    if ! declare -F "stage_$stage" >/dev/null; then
      echo "scripts/test.sh: no stage \"$stage\" (scripts/test.sh --help lists them)" >&2
      exit 2
    fi
    while [[ $# -gt 0 ]] && ! declare -F "stage_$1" >/dev/null; do
      arguments+=("$1")
      shift
    done
    run_stage "$stage" "${arguments[@]}"
  done
  echo "=== the stages named passed in $((SECONDS - begin)) s on $ZERLO_JOBS jobs: $(IFS=,; echo "${times[*]}")"
fi
