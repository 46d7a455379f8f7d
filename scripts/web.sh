#!/usr/bin/env bash
# The web page: Zerlo built to WebAssembly, in a static folder that works from any static
# file server. Installs what it needs first (as root).
#   scripts/web.sh build          writes build/web/ (index.html and the files it loads)
#   scripts/web.sh serve [PORT]   builds it and serves it on http://127.0.0.1:PORT/ (8000)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/wasm-page"
web="$root/build/web"

build_page() {
  "$root/scripts/setup.sh" web
  # emcc finds its JavaScript tools (acorn) through NODE_PATH; node 20 refuses the test
  # emulator option emcmake sets, so it is given here.
  export NODE_PATH=/usr/share/nodejs
  emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZERLO_TESTS=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" >/dev/null
  cmake --build "$build" -j"${ZERLO_BUILD_JOBS:-6}" --target zerlo >/dev/null
  rm -rf "$web"
  mkdir -p "$web"
  cp "$build/zerlo.js" "$build/zerlo.wasm" "$root"/frontends/browser/page/* "$web/"
  echo "The page is in $web"
}

case "${1:-}" in
  build)
    build_page
    ;;
  serve)
    port="${2:-8000}"
    build_page
    echo "Serving Zerlo on http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$web"
    ;;
  *)
    echo "Usage: scripts/web.sh build | serve [PORT]" >&2
    exit 2
    ;;
esac
