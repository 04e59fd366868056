#!/usr/bin/env python3
"""A calendar server for the subscription tests, on 127.0.0.1 and a free port.

Usage: calendar_server.py FOLDER LOG
Serves FOLDER/<name>.ics with an ETag and Last-Modified (304 for a matching
If-None-Match), and answers a few paths the way a bad server would:
  /missing.ics         404
  /redirect/N/<name>   N redirects, then <name>
  /huge-length.ics     a Content-Length far above any limit
  /huge-stream.ics     an endless body without a length
  /slow.ics            an answer that does not come
  /closes.ics          the connection closed without an answer
Each request is logged as one line "METHOD PATH if-none-match=VALUE status=CODE" to LOG.
The port is printed on the first line of standard output once the server listens.
"""
import hashlib
import http.server
import os
import sys
import time

FOLDER = sys.argv[1]
LOG = sys.argv[2]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def log(self, status):
        with open(LOG, "a", encoding="utf-8") as log:
            log.write("%s %s if-none-match=%s status=%d\n" % (
                self.command, self.path, self.headers.get("If-None-Match", ""), status))

    def plain(self, status, body=b""):
        self.log(status)
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path
        if path.startswith("/redirect/"):
            _, _, count, name = path.split("/", 3)
            count = int(count)
            target = "/%s" % name if count <= 1 else "/redirect/%d/%s" % (count - 1, name)
            self.log(302)
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path == "/huge-length.ics":
            self.log(200)
            self.send_response(200)
            self.send_header("Content-Length", str(200 * 1024 * 1024))
            self.end_headers()
            try:
                self.wfile.write(b"BEGIN:VCALENDAR\r\n")
            except OSError:
                pass
            return
        if path == "/huge-stream.ics":
            self.log(200)
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            chunk = b"X-FILLER:" + b"x" * 1000 + b"\r\n"
            try:
                self.wfile.write(b"BEGIN:VCALENDAR\r\n")
                for _ in range(200 * 1024):
                    self.wfile.write(chunk)
            except OSError:
                pass
            self.close_connection = True
            return
        if path == "/closes.ics":
            self.log(0)
            self.close_connection = True
            return
        if path == "/slow.ics":
            self.log(0)
            time.sleep(30)
            return
        name = os.path.basename(path)
        file = os.path.join(FOLDER, name)
        if not name.endswith(".ics") or not os.path.isfile(file):
            self.plain(404, b"not here")
            return
        with open(file, "rb") as f:
            body = f.read()
        etag = '"%s"' % hashlib.sha256(body).hexdigest()[:16]
        if self.headers.get("If-None-Match") == etag:
            self.log(304)
            self.send_response(304)
            self.send_header("ETag", etag)
            self.end_headers()
            return
        self.log(200)
        self.send_response(200)
        self.send_header("Content-Type", "text/calendar; charset=utf-8")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", "Sun, 13 Dec 2026 10:00:00 GMT")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
