#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs the whole suite with repetitions, showing
# the mean, median and spread of each; then one line per target with the measured
# ratio of medians, and a tally of the targets met. The repetitions of the benchmarks
# are interleaved at random, so that a slow spell of the machine does not fall on one
# side of a ratio only.
# Usage: bench/run.sh [repetitions]   (default 9)
set -euo pipefail
# shellcheck source=../scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
build="$root/build/bench"
repetitions="${1:-9}"

"$root/scripts/setup.sh" build
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZERLO_TESTS=OFF -DZERLO_BENCH=ON >/dev/null
cmake --build "$build" --target zerlo zerlo_bench zerlo_peak_rss >/dev/null

"$build/bench/zerlo_bench" --benchmark_repetitions="$repetitions" \
  --benchmark_display_aggregates_only=true --benchmark_enable_random_interleaving=true \
  --benchmark_out="$build/results.json" --benchmark_out_format=json
python3 "$root/bench/report.py" "$build/results.json" "$build/zerlo" "$build/bench/zerlo_peak_rss"
