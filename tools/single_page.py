#!/usr/bin/env python3
"""The web page in one file (scripts/web.sh single): FOLDER/zerlo.html, made from the page
in FOLDER (build/web), with the scripts inlined and the WebAssembly and the worker's
scripts embedded as data: addresses (window.zerloFiles), so that it runs from disk; the
Asyncify build alone, which every browser runs (zerlo-calls.js).

Usage: tools/single_page.py FOLDER
"""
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
page = page.replace('<script src="zerlo-why.js"></script>', script(read("zerlo-why.js")))
page = page.replace('<script src="zerlo-page.js"></script>', script(read("zerlo-page.js")))
open(os.path.join(web, "zerlo.html"), "w", encoding="utf-8").write(page)
