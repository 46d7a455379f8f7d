#!/usr/bin/env bash
# The WebAssembly build's tests: the core suite under node (preset wasm, build/wasm), the
# server of scripts/web.sh serve, then the page in headless Chromium against the native
# program (node --test, page.test.mjs) on each build of the program (presets wasm-page and
# wasm-page-jspi, by scripts/web.sh), and on one that checks the Asyncify list (preset
# wasm-page-check).
# Usage: tests/browser/run.sh   (the native program: ZERLO_NATIVE, default build/dev/zerlo,
# built when missing)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=../../scripts/common.sh
source "$here/../../scripts/common.sh"

echo "=== WebAssembly build, core tests under node"
workflow wasm

echo "=== the page's server, tools/serve_page.py"
python3 "$here/serve_page_test.py"

echo "=== the page in headless Chromium"
native="${ZERLO_NATIVE:-$dev_program}"
[[ -n "${ZERLO_NATIVE:-}" ]] || ensure_dev_program
"$root/scripts/web.sh" single 2>/dev/null
(cd "$here" && npm ci --no-audit --no-fund --silent)
rm -rf "$root/build/browser-test"
# Each build of the program: the page takes zerlo-jspi in Chromium, zerlo (Asyncify) when
# it is kept from seeing JSPI.
for build in zerlo-jspi zerlo; do
  echo "--- $build"
  (cd "$here" && ZERLO_PAGE_BUILD="$build" ZERLO_NATIVE="$native" node --test)
done
# The build for browsers without SIMD, which the page takes when SIMD is hidden from it: one
# run typed by keys against the native picture.
echo "--- zerlo-scalar"
(cd "$here" && ZERLO_PAGE_BUILD=zerlo-scalar ZERLO_NATIVE="$native" \
  node --test --test-name-pattern="^typed keys with")

# The Asyncify list (frontends/browser/asyncify_functions.txt) holds every function that
# is on the stack at a wait in the page's tests: with Asyncify's assertions, one left out
# stops the run at the wait. Every name on it must still be in the program.
echo "=== the Asyncify list, by the page's tests on a build with Asyncify's assertions"
check="$root/build/wasm-page-check"
# Linked again each time, for the link's own messages about the list.
rm -f "$check/zerlo.js"
if ! link="$(build_preset wasm-page-check 2>&1)"; then
  echo "$link" >&2
  exit 1
fi
if grep "Asyncify.*list contained" <<<"$link"; then
  echo "names on the Asyncify list that the program no longer has" >&2
  exit 1
fi
rm -rf "$root/build/web-check"
cp -r "$root/build/web" "$root/build/web-check"
cp "$check/zerlo.js" "$check/zerlo.wasm" "$root/build/web-check/"
# (their compressed copies are the other build's)
rm -f "$root/build/web-check"/zerlo.{js,wasm}.{gz,br}
cd "$here"
ZERLO_WEB="$root/build/web-check" ZERLO_PAGE_BUILD=zerlo ZERLO_NATIVE="$native" node --test
