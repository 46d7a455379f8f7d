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
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build="$root/build/wasm-page"
web="$root/build/web"

# The page's program by the preset $1 of CMakePresets.json, in build/$1.
build_program() {
  cmake --preset "$1" -S "$root" >/dev/null
  cmake --build --preset "$1" >/dev/null
}

# The builds of the program, which the page chooses between (zerlo-calls.js): zerlo
# (Asyncify) and zerlo-jspi (JSPI), and zerlo-scalar (Asyncify) for browsers without SIMD.
build_page() {
  "$root/scripts/setup.sh" web
  build_program wasm-page
  build_program wasm-page-jspi
  build_program wasm-page-scalar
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

# A static server for the folder that sends a file's .br or .gz copy to a browser that
# takes it, with the type of the file, its date and a Vary header.
serve_page() {
  local port="$1"
  echo "Serving Zerlo on http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 - "$port" "$web" <<'PYTHON'
import email.utils, http.server, os, sys
port, folder = int(sys.argv[1]), sys.argv[2]
types = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".webmanifest": "application/manifest+json", ".png": "image/png"}

class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=folder, **kwargs)

    def do_GET(self):
        path = self.path.split("?")[0].split("#")[0]
        name = "index.html" if path.endswith("/") else path.lstrip("/")
        local = os.path.normpath(os.path.join(folder, name))
        if not local.startswith(folder) or not os.path.isfile(local):
            return super().do_GET()
        accepted = self.headers.get("Accept-Encoding", "")
        body, encoding = local, None
        for suffix, name in ((".br", "br"), (".gz", "gzip")):
            if name in accepted and os.path.isfile(local + suffix):
                body, encoding = local + suffix, name
                break
        # A copy the browser holds is checked by its date, as static servers do.
        modified = int(os.path.getmtime(local))
        since = self.headers.get("If-Modified-Since")
        try:
            unchanged = since is not None and email.utils.parsedate_to_datetime(since).timestamp() >= modified
        except (TypeError, ValueError):
            unchanged = False
        if unchanged:
            self.send_response(304)
            self.end_headers()
            return
        with open(body, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", types.get(os.path.splitext(local)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Last-Modified", email.utils.formatdate(modified, usegmt=True))
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        self.wfile.write(data)

http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
PYTHON
}

# The page in one file: the scripts inlined, the WebAssembly and the worker's scripts
# embedded as data: addresses (window.zerloFiles), so that it runs from disk; the Asyncify
# build alone, which every browser runs (zerlo-calls.js).
single_page() {
  python3 - "$web" <<'PYTHON'
import base64, json, os, sys
web = sys.argv[1]
read = lambda name: open(os.path.join(web, name), encoding="utf-8").read()
def script(text):
    return "<script>\n" + text.replace("</script", "<\\/script") + "\n</script>"
embedded = {name: read(name) for name in ("zerlo-calls.js", "zerlo-worker.js", "zerlo.js")}
# data: addresses, which the worker (of an origin of its own when the page is on disk) can
# load where it could not load the page's Blob addresses.
def data_url(name, kind):
    data = base64.b64encode(open(os.path.join(web, name), "rb").read()).decode("ascii")
    return "data:%s;base64,%s" % (kind, data)
files = {name: data_url(name, "text/javascript") for name in embedded}
files["zerlo.wasm"] = data_url("zerlo.wasm", "application/wasm")
files = "window.zerloFiles = %s;" % json.dumps(files)
page = read("index.html")
for line in ('<link rel="manifest" href="manifest.webmanifest">\n',
             '<link rel="icon" href="icon-192.png">\n',
             '<link rel="apple-touch-icon" href="icon-192.png">\n'):
    page = page.replace(line, "")
page = page.replace('<script src="zerlo-calls.js"></script>',
                    script(files) + "\n" + script(embedded["zerlo-calls.js"]))
page = page.replace('<script src="zerlo-page.js"></script>', script(read("zerlo-page.js")))
open(os.path.join(web, "zerlo.html"), "w", encoding="utf-8").write(page)
PYTHON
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
