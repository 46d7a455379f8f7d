# shellcheck shell=bash
# Sourced by the scripts: what several of them share. Sets `root`, the source folder.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The one job count of builds and tests: ZERLO_JOBS (default: the processors this process
# may use), handed to cmake --build and ctest through their own variables. A caller that
# set those already (the test command, for each cross suite's share) keeps its figures.
: "${ZERLO_JOBS:=$(nproc)}"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$ZERLO_JOBS}"
# ctest runs two tests more than that: the realtime tests spend their time waiting at a
# person's pace, not computing.
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$((ZERLO_JOBS + 2))}"

# workflow PRESET: the workflow of that name in CMakePresets.json, from the source folder:
# the preset configured, built and, where it has a suite, the suite run. The build's lines
# of progress are left out.
workflow() {
  (cd "$root" && cmake --workflow --preset "$1") | sed -u '/^\[ *[0-9]*%\] /d'
}

# build_preset PRESET [ARG...]: the preset configured (quietly) and built, with ARGs for the
# build (--target NAME...); the build's output is the caller's.
build_preset() {
  local preset="$1"
  shift
  cmake --preset "$preset" -S "$root" >/dev/null
  cmake --build --preset "$preset" "$@"
}

# The dev build's program (preset dev), which the browser and cross suites compare their
# programs with. ensure_dev_program [TARGET...] builds the programs named (zerlo when none
# is) that the dev build lacks.
dev_build="$root/build/dev"
# shellcheck disable=SC2034  # for the scripts that source this file
dev_program="$dev_build/zerlo"
ensure_dev_program() {
  local target missing=()
  for target in "${@:-zerlo}"; do [[ -x "$dev_build/$target" ]] || missing+=("$target"); done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "Building ${missing[*]} in $dev_build"
  build_preset dev --target "${missing[@]}" >/dev/null
}
