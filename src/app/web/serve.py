#!/usr/bin/python3
"""Serves the browser game's site on 127.0.0.1: the brotli or gzip copy when the browser takes it,
the right content types, names made of their contents cached for a year, the page, the service
worker and the manifest revalidated on every visit.

usage: serve.py --site DIR [--port N]
"""
import argparse
import email.utils
import http.server
import os
import posixpath
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
    ".data": "application/octet-stream", ".webmanifest": "application/manifest+json", ".png": "image/png",
    ".json": "application/json",
}
# Served only as they are named: never a folder listing, never a file outside the site.
LONG = "public, max-age=31536000, immutable"
SHORT = "no-cache"


def hashed(name):
    parts = name.split(".")
    return len(parts) >= 3 and len(parts[-2]) == 12 and all(c in "0123456789abcdef" for c in parts[-2])


class Handler(http.server.BaseHTTPRequestHandler):
    site = "."
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def _file(self):
        path = urllib.parse.urlsplit(self.path).path
        name = posixpath.normpath(urllib.parse.unquote(path)).lstrip("/")
        if name in ("", "."):
            name = "index.html"
        if "/" in name or name.startswith(".") or name.endswith((".br", ".gz")):
            return None, None
        full = os.path.join(self.site, name)
        return (name, full) if os.path.isfile(full) else (None, None)

    def _send(self, head_only):
        name, full = self._file()
        if not name:
            body = b"not found\n"
            self.send_response(404)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", SHORT)
            self.end_headers()
            if not head_only:
                self.wfile.write(body)
            return
        accept = self.headers.get("Accept-Encoding", "")
        taken = [e.split(";")[0].strip() for e in accept.split(",")]
        path, encoding = full, None
        for enc, ext in (("br", ".br"), ("gzip", ".gz")):
            if enc in taken and os.path.isfile(full + ext):
                path, encoding = full + ext, enc
                break
        stat = os.stat(full)
        etag = '"%x-%x%s"' % (int(stat.st_mtime), stat.st_size, "-" + encoding if encoding else "")
        ext = os.path.splitext(name)[1]
        cache = LONG if hashed(name) else SHORT
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Cache-Control", cache)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        size = os.path.getsize(path)
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(size))
        self.send_header("Cache-Control", cache)
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("X-Content-Type-Options", "nosniff")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if name == "sw.js":
            self.send_header("Service-Worker-Allowed", "/")
        self.end_headers()
        if head_only:
            return
        with open(path, "rb") as f:
            while True:
                chunk = f.read(65536)
                if not chunk:
                    break
                self.wfile.write(chunk)

    def do_GET(self):
        self._send(False)

    def do_HEAD(self):
        self._send(True)


def start(site, port=0, host="127.0.0.1"):
    """A server in a thread of its own (for tests); returns it."""
    handler = type("SiteHandler", (Handler,), {"site": os.path.abspath(site)})
    server = http.server.ThreadingHTTPServer((host, port), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--port", type=int, default=8123)
    a = ap.parse_args()
    handler = type("SiteHandler", (Handler,), {"site": os.path.abspath(a.site)})
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler)
    server.daemon_threads = True
    print("Serving %s at http://127.0.0.1:%d/" % (a.site, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
