"""A small HTTP server on 127.0.0.1 that plays both ISBN sources for the tests: the national
library's SRU interface under /sru and Open Library's books interface under /ol. Each source
answers per ISBN from a table the test fills; every request is logged."""

import os
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "isbn")

NOTHING_SRU = (b'<?xml version="1.0"?><searchRetrieveResponse xmlns="http://www.loc.gov/zing/srw/">'
               b"<version>1.1</version><numberOfRecords>0</numberOfRecords>"
               b"</searchRetrieveResponse>")
NOTHING_OL = b"{}"

ENTITY_BOMB = (b'<?xml version="1.0"?><!DOCTYPE r [<!ENTITY a "' + b"a" * 100 + b'">'
               + b"".join(b'<!ENTITY %c "%s">' % (ord("b") + i, (b"&%c;" % (ord("a") + i)) * 10)
                          for i in range(8))
               + b']><searchRetrieveResponse><records><record><recordData><record>'
               b'<datafield tag="245"><subfield code="a">&i;</subfield></datafield>'
               b"</record></recordData></record></records></searchRetrieveResponse>")


def fixture(name):
    with open(os.path.join(DATA, name), "rb") as f:
        return f.read()


class Answer:
    """What a source sends for one ISBN: status and body, after delay seconds."""

    def __init__(self, body=b"", status=200, delay=0.0):
        self.body, self.status, self.delay = body, status, delay


class BookServer:
    """Use as a context manager; env() gives the variables that point bukiva at it."""

    def __init__(self):
        self.dnb = {}  # ISBN as asked -> Answer
        self.openlibrary = {}
        self.requests = []  # (source, ISBN as asked), in arrival order
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        server = self

        class Handler(BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                url = urlparse(self.path)
                query = parse_qs(url.query)
                if url.path == "/sru":
                    source, isbn = "dnb", query.get("query", ["isbn="])[0].split("=", 1)[1]
                    answer = server.dnb.get(isbn, Answer(NOTHING_SRU))
                elif url.path == "/ol/api/books":
                    source, isbn = "openlibrary", query.get("bibkeys", ["ISBN:"])[0][5:]
                    answer = server.openlibrary.get(isbn, Answer(NOTHING_OL))
                else:
                    self.send_error(404)
                    return
                with server.lock:
                    server.requests.append((source, isbn))
                if answer.delay and server.stopping.wait(answer.delay):
                    return
                try:
                    self.send_response(answer.status)
                    self.send_header("Content-Length", str(len(answer.body)))
                    self.end_headers()
                    self.wfile.write(answer.body)
                except (BrokenPipeError, ConnectionResetError):
                    pass

        self.httpd = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stopping.set()
        self.httpd.shutdown()
        self.httpd.server_close()
        return False

    def env(self):
        base = f"http://127.0.0.1:{self.port}"
        return {"BUKIVA_DNB_URL": base + "/sru", "BUKIVA_OPENLIBRARY_URL": base + "/ol",
                "no_proxy": "*", "NO_PROXY": "*"}

    def asked(self):
        with self.lock:
            return list(self.requests)
