#!/usr/bin/env bash
# The test command: installs what the tests need, then runs every stage below, or the
# stages named. Each stage prints its time; a failing stage stops the run.
#
# Usage: scripts/test.sh                 every stage, as CI runs it
#        scripts/test.sh STAGE [ARG...]  the stages named, e.g. `normal`, `cross aarch64`
#        scripts/test.sh --help
# ZERLO_JOBS sets the parallel jobs of builds and tests (default: nproc).
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The stages in the order of the whole run, each a function stage_NAME, with what --help
# says of it (a line that starts with a blank goes on with the one before).
cross_arches=(i386 aarch64 s390x windows-x86_64 windows-i686)
stage_lines=(
  "format            every C++ file as clang-format writes it with .clang-format, and every"
  "                  tracked shell script clean by shellcheck"
  "normal            the dev build (GCC) and its suite, its program feeding browser and cross;"
  "                  the release program holding none of the tests' code"
  "browser           the WebAssembly build's suite under node, the page in headless Chromium"
  "fuzz              each fuzz target for ZERLO_CI_FUZZ_SECONDS (20) under libFuzzer"
  "sanitize          the suite under AddressSanitizer and UndefinedBehaviorSanitizer"
  "portable          the suite with the portable arithmetic only"
  "clang             the suite built with clang"
  "package           the Debian package through lintian, desktop-file-validate, appstreamcli"
  "cross [ARCH...]   the cross suites (${cross_arches[*]};"
  "                  all when none is named) side by side, each with its share of the jobs"
  "release           the release's files (scripts/release.sh, on the builds of the stages"
  "                  before) each tried as its users take it (scripts/check-release.sh)"
)
stages=()
for line in "${stage_lines[@]}"; do [[ "$line" == " "* ]] || stages+=("${line%% *}"); done

# A file that differs from .clang-format fails the run (clang-format -i FILE mends it), and
# so does anything shellcheck finds in a shell script (.shellcheckrc holds its settings).
stage_format() {
  local files scripts
  mapfile -t files < <(git -C "$root" ls-files '*.cpp' '*.h')
  if ! (cd "$root" && clang-format --dry-run --Werror "${files[@]}"); then
    echo "these files differ from .clang-format: run clang-format -i on them" >&2
    return 1
  fi
  echo "${#files[@]} files formatted"
  mapfile -t scripts < <(tracked_shell_scripts)
  (cd "$root" && shellcheck --external-sources "${scripts[@]}")
  echo "${#scripts[@]} shell scripts clean by shellcheck"
}
# The tracked files named *.sh or starting with a shell's #! line.
tracked_shell_scripts() {
  local file
  git -C "$root" ls-files | while IFS= read -r file; do
    if [[ "$file" == *.sh ]] || head -n 1 "$root/$file" | grep -qE '^#!.*[/ ](ba)?sh$'; then
      echo "$file"
    fi
  done
}

# The dev build's suite, and the release program (scripts/run.sh's) checked for code that
# only the tests use.
stage_normal() {
  workflow dev
  workflow release
  "$root/tests/system/no_test_code_test.sh" "$root/build/release/zerlo"
}
stage_sanitize() { workflow sanitize; }
stage_portable() { workflow portable; }
stage_clang() { workflow clang; }
stage_package() { "$root/scripts/check-package.sh"; }
stage_release() { "$root/scripts/release.sh" && "$root/scripts/check-release.sh"; }

stage_browser() { "$root/tests/browser/run.sh"; }

# Each fuzz target under libFuzzer (clang, with the sanitizers) for a short bounded time,
# from its seed corpus, all side by side once they are built; the replays of the corpora
# already ran in the suites' ctest.
stage_fuzz() {
  workflow fuzz
  side_by_side fuzz program number_scan number_text extended_units
}
fuzz_run() { ZERLO_FUZZ_BUILT=1 "$root/fuzz/run.sh" "$1" "${ZERLO_CI_FUZZ_SECONDS:-20}"; }
fuzz_summary() {
  echo "$(grep -E '^#[0-9]+' "$1" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+'), $(grep -oE 'number_of_executed_units: [0-9]+' "$1")"
}

# The cross suites side by side, each with its share of the jobs; their installs run
# first, one at a time.
stage_cross() {
  local arches=("$@") arch
  [[ ${#arches[@]} -gt 0 ]] || arches=("${cross_arches[@]}")
  ensure_dev_program
  for arch in "${arches[@]}"; do "$root/scripts/cross.sh" "$arch" install; done
  # The Windows suites share the sources of their libraries, fetched once before they
  # start: two fetching at once remove each other's files.
  for arch in "${arches[@]}"; do
    [[ "$arch" == windows-* ]] || continue
    "$root/scripts/cross.sh" "$arch" fetch
    break
  done
  cross_share=$(((ZERLO_JOBS + ${#arches[@]} - 1) / ${#arches[@]}))
  side_by_side cross "${arches[@]}"
}
cross_run() {
  local start="$SECONDS"
  CMAKE_BUILD_PARALLEL_LEVEL="$cross_share" CTEST_PARALLEL_LEVEL="$((cross_share + 2))" \
    "$root/scripts/cross.sh" "$1" &&
    echo "suite time (build and tests): $((SECONDS - start)) s"
}
cross_summary() { grep -E "tests passed|Total Test time|suite time" "$1"; }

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
    printf '  %s\n' "${stage_lines[@]}"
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
