#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer. Usage: fuzz/run.sh TARGET [SECONDS] [LIBFUZZER_OPTION]...
#   TARGET   program, number_scan, number_text or extended_units
#   SECONDS  how long to fuzz (default 60)
# Builds the target with clang (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer)
# in build/fuzz (preset fuzz of CMakePresets.json). New inputs go to a working corpus in
# that folder, seeded from fuzz/corpus/TARGET, so the repository's seeds stay as they
# are; a crash is saved there as crash-<hash> (copy it to fuzz/crashes/TARGET/ once fixed).
# Further options go to libFuzzer, e.g. -jobs=4 -workers=4.
set -euo pipefail
# shellcheck source=../scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
target="${1:?usage: fuzz/run.sh TARGET [SECONDS] [LIBFUZZER_OPTION]...}"
seconds="${2:-60}"
shift $(( $# >= 2 ? 2 : 1 ))
build="$root/build/fuzz"

if [[ ! -d "$root/fuzz/corpus/$target" ]]; then
  echo "fuzz/run.sh: no fuzz target $target (see fuzz/README.md)" >&2
  exit 2
fi
# The test command builds every target first, then fuzzes them side by side.
if [[ -z "${ZERLO_FUZZ_BUILT:-}" ]]; then
  build_preset fuzz --target "fuzz_$target" >/dev/null
fi

work="$build/work/$target"
mkdir -p "$work/corpus" "$work/artifacts"
echo "=== fuzzing $target for $seconds s (working corpus $work/corpus)"
"$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$@" "$work/corpus" "$root/fuzz/corpus/$target"
