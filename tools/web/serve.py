#!/usr/bin/env python3
"""Serves the web build (a folder) over HTTP for a browser.

    python3 tools/web/serve.py [FOLDER]

Listens on 127.0.0.1:8080 unless HOST / PORT say otherwise (HOST=0.0.0.0 for
a phone on the same local network). Gives .wasm its own type, so the browser
compiles while it downloads, and sends the big files gzipped to a browser that
takes that (kept compressed in memory, made again when a file changes).
"""
import gzip
import http.server
import os
import sys
import threading

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
# PROMO_ROOT: a cross-promotion folder (tools/promo_server's layout) served
# under /promo/ beside the game, from the page's own origin.
PROMO = os.path.abspath(os.environ["PROMO_ROOT"]) if os.environ.get("PROMO_ROOT") else None
HOST = os.environ.get("HOST", "127.0.0.1")
PORT = int(os.environ.get("PORT", "8080"))
COMPRESSED = (".wasm", ".js", ".data", ".html")

_cache = {}
_lock = threading.Lock()


def gzipped(path):
    st = os.stat(path)
    key = (path, st.st_mtime_ns, st.st_size)
    with _lock:
        hit = _cache.get(path)
        if hit and hit[0] == key:
            return hit[1]
    with open(path, "rb") as f:
        body = gzip.compress(f.read(), compresslevel=6)
    with _lock:
        _cache[path] = (key, body)
    return body


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".data": "application/octet-stream",
        ".js": "text/javascript",
        ".html": "text/html; charset=utf-8",
    }

    def __init__(self, *a, **kw):
        super().__init__(*a, directory=ROOT, **kw)

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def translate_path(self, path):
        if PROMO and (path == "/promo" or path.startswith("/promo/")):
            rel = http.server.SimpleHTTPRequestHandler.translate_path(self, path[len("/promo"):] or "/")
            return os.path.join(PROMO, os.path.relpath(rel, ROOT))
        return super().translate_path(path)

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "roadfire.html")
        if (path.endswith(COMPRESSED) and os.path.isfile(path)
                and "gzip" in self.headers.get("Accept-Encoding", "")):
            body = gzipped(path)
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        if self.path in ("/", ""):
            self.path = "/roadfire.html"
        super().do_GET()

    def log_message(self, fmt, *args):
        if os.environ.get("WEB_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


def main():
    server = http.server.ThreadingHTTPServer((HOST, PORT), Handler)
    print(f"serving {ROOT} on http://{HOST}:{server.server_address[1]}/roadfire.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
