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

# The dev build's program (preset dev), which the browser and cross suites compare their
# programs with. ensure_dev_program [TARGET...] builds the programs named (zerlo when none
# is) that the dev build lacks.
dev_build="$root/build/dev"
dev_program="$dev_build/zerlo"
ensure_dev_program() {
  local target missing=()
  for target in "${@:-zerlo}"; do [[ -x "$dev_build/$target" ]] || missing+=("$target"); done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "Building ${missing[*]} in $dev_build"
  # (CMake reads its presets from the folder it runs in.)
  (cd "$root" && cmake --preset dev >/dev/null && cmake --build --preset dev --target "${missing[@]}" >/dev/null)
}
