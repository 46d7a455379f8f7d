#!/usr/bin/env bash
# The WebAssembly build's tests: the core suite under node (build/wasm), then the page in
# headless Chromium against the native program (node --test, page.test.mjs).
# Usage: tests/browser/run.sh   (the native program: ZERLO_NATIVE, default build/normal/zerlo)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
jobs="${ZERLO_BUILD_JOBS:-6}"
export NODE_PATH=/usr/share/nodejs

echo "=== WebAssembly build, core tests under node"
emcmake cmake -S "$root" -B "$root/build/wasm" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" >/dev/null 2>&1
cmake --build "$root/build/wasm" -j"$jobs" >/dev/null
(cd "$root/build/wasm" && ctest --output-on-failure -j"$jobs" -LE long)

echo "=== the page in headless Chromium"
native="${ZERLO_NATIVE:-$root/build/normal/zerlo}"
if [[ ! -x "$native" ]]; then
  cmake -S "$root" -B "$root/build/normal" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build/normal" -j"$jobs" --target zerlo >/dev/null
fi
"$root/scripts/web.sh" single 2>/dev/null
(cd "$here" && npm ci --no-audit --no-fund --silent)
rm -rf "$root/build/browser-test"
cd "$here"
ZERLO_NATIVE="$native" node --test
