#!/usr/bin/env bash
# Builds Zerlo (installing what the build needs) and runs it with the given options.
# Usage: scripts/run.sh [zerlo options]   e.g. scripts/run.sh --terminal
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" build
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DZERLO_TESTS=OFF -DZERLO_BENCH=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target zerlo >/dev/null
exec "$root/build/release/zerlo" "$@"
