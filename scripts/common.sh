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
# build (--target NAME...); the build's output is the caller's. cmake takes a build preset
# from the presets file of the folder it runs in: both run in the source folder.
build_preset() {
  local preset="$1"
  shift
  (cd "$root" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" "$@")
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

# side_by_side KIND NAME...: KIND_run NAME for every name at once in the background, each
# one's output in build/KIND-NAME.log; then, name by name, KIND_summary LOG for one that
# passed, or the end of its log for one that failed.
side_by_side() {
  local kind="$1" name entry log runs=() failed=0
  shift
  for name in "$@"; do
    "${kind}_run" "$name" >"$root/build/$kind-$name.log" 2>&1 &
    runs+=("$!:$name")
  done
  for entry in "${runs[@]}"; do
    name="${entry#*:}" log="$root/build/$kind-${entry#*:}.log"
    echo "--- $name"
    if wait "${entry%%:*}"; then
      "${kind}_summary" "$log"
    else
      tail -n 200 "$log"
      echo "$kind $name failed (build/$kind-$name.log)" >&2
      failed=1
    fi
  done
  return "$failed"
}

# The time the files of a release are dated with (archives' entries, the man page):
# SOURCE_DATE_EPOCH when given, else the date of the commit checked out, else (in an
# unpacked source tarball) the date of the changelog's newest entry; never the time of the
# build, so that two builds of one commit make the same bytes.
source_date_epoch() {
  if [[ -n "${SOURCE_DATE_EPOCH:-}" ]]; then
    echo "$SOURCE_DATE_EPOCH"
  elif [[ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" == "$root" ]]; then
    git -C "$root" log -1 --format=%ct
  else
    date -d "$(sed -n 's/^ -- .*>  //p' "$root/packaging/changelog" | head -n 1)" +%s
  fi
}

# reproducible_zip ZIP FOLDER: the files under FOLDER, by their paths from it, in ZIP (made
# anew), as every build of a commit makes it: each file dated by the commit and readable by
# all, writable by its owner alone, whatever the umask (so in FOLDER too), in a fixed
# order, the times in UTC, no owners or other attributes.
reproducible_zip() {
  local zip="$1" folder="$2"
  chmod -R u+rw,go-w,a+rX "$folder"
  find "$folder" -exec touch -h -d "@$(source_date_epoch)" {} +
  rm -f "$zip"
  (cd "$folder" && find . -type f | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$zip")
}

# The project's version, from the top CMake file.
project_version() { sed -n 's/^project(zerlo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt"; }
