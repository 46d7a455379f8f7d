#!/usr/bin/env python3
"""Serves the web page's folder, build/web (scripts/web.sh serve): a static server that
sends a file's .br or .gz copy to a browser that takes it, with the type of the file, its
date and a Vary header, and answers "not modified" to a browser whose copy is as new.

Usage: tools/serve_page.py PORT FOLDER
"""
import email.utils
import http.server
import os
import sys

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".webmanifest": "application/manifest+json", ".png": "image/png"}


def handler_for(folder):
    folder = os.path.abspath(folder)

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=folder, **kwargs)

        def do_GET(self):
            path = self.path.split("?")[0].split("#")[0]
            name = "index.html" if path.endswith("/") else path.lstrip("/")
            local = os.path.normpath(os.path.join(folder, name))
            # Within the folder itself, not a folder beside it whose name starts the same.
            if not local.startswith(folder + os.sep) or not os.path.isfile(local):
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
            self.send_header("Content-Type", TYPES.get(os.path.splitext(local)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Last-Modified", email.utils.formatdate(modified, usegmt=True))
            self.send_header("Vary", "Accept-Encoding")
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.end_headers()
            self.wfile.write(data)

    return Handler


def page_server(folder, port):
    """The server of `folder` on 127.0.0.1:`port` (0: a free port, server_address tells it)."""
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler_for(folder))


if __name__ == "__main__":
    page_server(sys.argv[2], int(sys.argv[1])).serve_forever()
