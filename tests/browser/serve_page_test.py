#!/usr/bin/env python3
"""tools/serve_page.py, the server of scripts/web.sh serve, on a folder of its own: the
compressed copy a browser takes, the types, "not modified", the address's query, and no
file from outside the folder (not even from a folder beside it whose name starts the same).

Usage: tests/browser/serve_page_test.py
"""
import email.utils
import gzip
import http.client
import os
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import serve_page  # noqa: E402


class ServePage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.web = os.path.join(cls.scratch.name, "web")
        beside = cls.web + "-check"
        os.makedirs(cls.web)
        os.makedirs(beside)
        files = {"index.html": b"<p>page</p>", "zerlo.wasm": b"\0asm wasm", "zerlo.js": b"js;"}
        for name, data in files.items():
            with open(os.path.join(cls.web, name), "wb") as f:
                f.write(data)
        with open(os.path.join(cls.web, "index.html.br"), "wb") as f:
            f.write(b"brotli copy")
        for name in ("index.html", "zerlo.wasm"):
            with open(os.path.join(cls.web, name + ".gz"), "wb") as f:
                f.write(gzip.compress(files[name]))
        with open(os.path.join(beside, "secret.js"), "wb") as f:
            f.write(b"not the page's")
        cls.server = serve_page.page_server(cls.web, 0)
        cls.server.RequestHandlerClass.log_message = lambda *arguments: None
        cls.port = cls.server.server_address[1]
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        cls.scratch.cleanup()

    def get(self, path, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        connection.request("GET", path, headers=headers or {})
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_the_copy_the_browser_takes(self):
        for path, accepted, encoding, body in [
            ("/", "gzip, deflate, br", "br", b"brotli copy"),
            ("/index.html", "gzip", "gzip", None),
            ("/zerlo.wasm", "gzip, br", "gzip", None),  # no .br copy: the .gz one
            ("/zerlo.wasm", "", None, b"\0asm wasm"),
            ("/zerlo.js", "gzip, br", None, b"js;"),  # no copy at all
        ]:
            with self.subTest(path=path, accepted=accepted):
                response, data = self.get(path, {"Accept-Encoding": accepted})
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Content-Encoding"), encoding)
                self.assertEqual(response.getheader("Vary"), "Accept-Encoding")
                self.assertEqual(response.getheader("Content-Length"), str(len(data)))
                if encoding == "gzip":
                    data = gzip.decompress(data)
                if body is not None:
                    self.assertEqual(data, body)

    def test_types(self):
        for path, kind in [("/", "text/html; charset=utf-8"), ("/zerlo.wasm", "application/wasm"),
                           ("/zerlo.js", "text/javascript")]:
            with self.subTest(path=path):
                self.assertEqual(self.get(path)[0].getheader("Content-Type"), kind)

    def test_not_modified_since_the_files_date(self):
        response, _ = self.get("/zerlo.js")
        modified = response.getheader("Last-Modified")
        self.assertEqual(self.get("/zerlo.js", {"If-Modified-Since": modified})[0].status, 304)
        before = email.utils.formatdate(email.utils.parsedate_to_datetime(modified).timestamp() - 60,
                                        usegmt=True)
        self.assertEqual(self.get("/zerlo.js", {"If-Modified-Since": before})[0].status, 200)
        self.assertEqual(self.get("/zerlo.js", {"If-Modified-Since": "no date"})[0].status, 200)

    def test_the_query_and_fragment_are_not_the_files_name(self):
        response, data = self.get("/zerlo.js?build=1234")
        self.assertEqual((response.status, data), (200, b"js;"))

    def test_nothing_from_outside_the_folder(self):
        for path in ("/../web-check/secret.js", "/%2e%2e/web-check/secret.js", "/missing.js"):
            with self.subTest(path=path):
                response, data = self.get(path)
                self.assertEqual(response.status, 404)
                self.assertNotIn(b"not the page's", data)


if __name__ == "__main__":
    unittest.main()
