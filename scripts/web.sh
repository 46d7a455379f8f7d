#!/usr/bin/env bash
# The web page: Zerlo built to WebAssembly, in a static folder that works from any static
# file server. Installs what it needs first (as root).
#   scripts/web.sh build          writes build/web/ (index.html and the files it loads, for
#                                 both builds of the program, each also as .gz and, with
#                                 brotli installed, .br)
#   scripts/web.sh serve [PORT]   builds it and serves it on http://127.0.0.1:PORT/ (8000)
#   scripts/web.sh single         builds it and writes build/web/zerlo.html, the page in one
#                                 file that works when opened from disk
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build="$root/build/wasm-page"
web="$root/build/web"

# The builds of the program, which the page chooses between (zerlo-calls.js): zerlo
# (Asyncify) and zerlo-jspi (JSPI), and zerlo-scalar (Asyncify) for browsers without SIMD.
build_page() {
  "$root/scripts/setup.sh" web
  workflow wasm-page
  workflow wasm-page-jspi
  workflow wasm-page-scalar
  # binaryen's validation without SIMD refuses any SIMD instruction left in it.
  if ! wasm-opt --all-features --disable-simd "$build-scalar/zerlo.wasm" -o /dev/null 2>/dev/null; then
    echo "zerlo-scalar.wasm has SIMD instructions" >&2
    exit 1
  fi
  rm -rf "$web"
  mkdir -p "$web"
  cp "$build/zerlo.js" "$build/zerlo.wasm" "$root"/frontends/browser/page/* "$web/"
  local other
  for other in jspi scalar; do
    cp "$build-$other/zerlo.js" "$web/zerlo-$other.js"
    cp "$build-$other/zerlo.wasm" "$web/zerlo-$other.wasm"
  done
  draw_icons
  stamp_service_worker
  precompress
  echo "The page is in $web"
}

# The page's icons, drawn by the native program as the package's are (packaging/icon.keys).
draw_icons() {
  ensure_dev_program zerlo zerlo_scale_picture
  local screen
  screen="$(mktemp --suffix=.png)"
  "$dev_program" --headless --keys "$root/packaging/icon.keys" --screenshot "$screen"
  for size in 192 512; do
    "$dev_build/zerlo_scale_picture" "$screen" "$web/icon-$size.png" "$size" 168 45 264 110
  done
  rm -f "$screen"
}

# The service worker's cache is named after the contents of the files it keeps, so that a
# new build replaces them whole.
stamp_service_worker() {
  local version
  version="$(cd "$web" && cat index.html zerlo-*.js zerlo.js zerlo*.wasm manifest.webmanifest icon-*.png |
    sha256sum | cut -c1-16)"
  sed -i "s/@ZERLO_FILES_VERSION@/$version/" "$web/zerlo-sw.js"
}

# Each file also compressed, for servers that send a precompressed copy (serve does).
precompress() {
  local file
  for file in "$web"/*; do
    case "$file" in *.gz | *.br | *.png) continue ;; esac
    gzip -9 -n -k -f "$file"
    if command -v brotli >/dev/null; then brotli -q 11 -f -k "$file"; fi
  done
}

# A static server for the folder (tools/serve_page.py).
serve_page() {
  local port="$1"
  echo "Serving Zerlo on http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 "$root/tools/serve_page.py" "$port" "$web"
}

# The page in one file, build/web/zerlo.html, that works when opened from disk
# (tools/single_page.py).
single_page() {
  python3 "$root/tools/single_page.py" "$web"
  echo "The page in one file is $web/zerlo.html"
}

case "${1:-}" in
  build)
    build_page
    ;;
  serve)
    build_page
    serve_page "${2:-8000}"
    ;;
  single)
    build_page
    single_page
    ;;
  *)
    echo "Usage: scripts/web.sh build | serve [PORT] | single" >&2
    exit 2
    ;;
esac
