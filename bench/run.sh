#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs the whole suite with repetitions, showing
# the mean, median and spread of each; then one line per target with the measured
# ratio of medians, and a tally of the targets met.
# Usage: bench/run.sh [repetitions]   (default 7)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"
repetitions="${1:-7}"
jobs="$(nproc)"
((jobs > 8)) && jobs=8

"$root/scripts/setup.sh" build
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZERLO_TESTS=OFF -DZERLO_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs" --target zerlo zerlo_bench >/dev/null

"$build/bench/zerlo_bench" --benchmark_repetitions="$repetitions" \
  --benchmark_display_aggregates_only=true \
  --benchmark_out="$build/results.json" --benchmark_out_format=json
python3 "$root/bench/report.py" "$build/results.json" "$build/zerlo"
