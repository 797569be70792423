"""`bukiva isbn` and `bukiva import -f isbn` against a local server that plays the two sources:
where a record is found, every kind of failing source, and a scanned list with a wrong check
digit, an unknown ISBN and duplicates, with the exit statuses and the files on disk."""

import json
import os
import pty
import shutil
import socket
import subprocess
import tempfile
import unittest

from book_server import ENTITY_BOMB, Answer, BookServer, fixture
from bukiva_case import bukiva_binary
from card_slots import card, decode_cards, encode_slot, mark_records

NOVEL = "9783150099001"
FOX = "9780140328721"
STATIK = "9783446187658"


def closed_port():
    """A port on 127.0.0.1 where nothing listens."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class IsbnCommandLine(unittest.TestCase):

    def setUp(self):
        self.binary = bukiva_binary()
        if not self.binary or not os.access(self.binary, os.X_OK):
            self.skipTest("bukiva is not built (set BUKIVA_BIN)")
        self.dir = tempfile.mkdtemp(prefix="bukiva-isbn-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.server = BookServer().__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)

    def run_bukiva(self, *args, stdin=b"", env=None):
        environment = dict(os.environ, **self.server.env())
        environment.update(env or {})
        environment.pop("BUKIVA_ISBN_SOURCES", None)
        return subprocess.run([self.binary, *args], cwd=self.dir, input=stdin, env=environment,
                              capture_output=True, timeout=60)

    def path(self, name):
        return os.path.join(self.dir, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def test_sources_in_their_order_and_every_way_a_source_fails(self):
        big = b"<searchRetrieveResponse>" + b"x" * (5 << 20) + b"</searchRetrieveResponse>"
        cases = [
            # name, dnb answers, Open Library answers, arguments, exit status, stderr has,
            # title found, requests expected
            ("found at the first source", {NOVEL: Answer(fixture("dnb_novel.xml"))}, {},
             ["978-3-15-009900-1"], 0, "", "Der Stechlin", [("dnb", NOVEL)]),
            ("ISBN-10 found only at the second, as ISBN-13", {},
             {FOX: Answer(fixture("openlibrary_fox.json"))}, ["0-14-032872-6"], 0, "",
             "Fantastic Mr. Fox", [("dnb", "0140328726"), ("dnb", FOX),
                                   ("openlibrary", "0140328726"), ("openlibrary", FOX)]),
            ("found nowhere", {}, {}, ["9783000000010"], 1,
             "ISBN 9783000000010: zu dieser ISBN wurde nichts gefunden", None, None),
            ("500 at the first, found at the second", {FOX: Answer(b"kaputt", status=500)},
             {FOX: Answer(fixture("openlibrary_fox.json"))}, [FOX], 0, "", "Fantastic Mr. Fox",
             None),
            ("500 and nothing elsewhere", {FOX: Answer(b"kaputt", status=500)}, {}, [FOX], 1,
             f"Fehlerhafte Antwort von 127.0.0.1:{self.server.port}: HTTP-Status 500", None,
             None),
            ("malformed answer", {NOVEL: Answer(b"<html><body>Wartung")}, {}, [NOVEL], 1,
             "Antwort ist kein gültiges XML", None, None),
            ("malformed JSON", {}, {NOVEL: Answer(b'{"ISBN:' + NOVEL.encode() + b'": [')},
             ["--source", "openlibrary", NOVEL], 1, "Antwort ist kein gültiges JSON", None,
             [("openlibrary", NOVEL)]),
            ("an answer of 5 MiB", {NOVEL: Answer(big)}, {}, ["--source", "dnb", NOVEL], 1,
             "größer als 1 MiB, abgelehnt", None, None),
            ("an entity bomb", {NOVEL: Answer(ENTITY_BOMB)}, {}, ["--source", "dnb", NOVEL], 1,
             "Dokumenttyp-Deklaration abgelehnt", None, None),
            ("a source that never answers", {NOVEL: Answer(fixture("dnb_novel.xml"), delay=30)},
             {}, ["--source", "dnb", "--timeout", "1", NOVEL], 2,
             f"Keine Verbindung zu 127.0.0.1:{self.server.port}: keine Antwort in 1 Sekunden",
             None, None),
            ("wrong check digit: nothing sent", {}, {}, ["978-3-15-009900-2"], 1,
             "ISBN 978-3-15-009900-2: ISBN ungültig: Prüfziffer falsch", None, []),
            ("unknown source", {}, {}, ["--source", "dnb,google", NOVEL], 2,
             'unbekannte Quelle "google"', None, []),
        ]
        for name, dnb, openlibrary, args, status, message, title, asked in cases:
            with self.subTest(name):
                self.server.dnb, self.server.openlibrary = dnb, openlibrary
                self.server.requests.clear()
                result = self.run_bukiva("isbn", "-f", "json", *args)
                stderr = result.stderr.decode()
                self.assertEqual(result.returncode, status, stderr)
                self.assertIn(message, stderr)
                if status != 2:
                    cards = json.loads(result.stdout)
                    self.assertEqual([c["Titel"] for c in cards], [title] if title else [])
                if asked is not None:
                    self.assertEqual(self.server.asked(), asked)

    def test_no_source_reachable(self):
        port = closed_port()
        result = self.run_bukiva("isbn", NOVEL, env={
            "BUKIVA_DNB_URL": f"http://127.0.0.1:{port}/sru",
            "BUKIVA_OPENLIBRARY_URL": f"http://127.0.0.1:{port}/ol"})
        self.assertEqual(result.returncode, 2)
        self.assertIn(f"Keine Verbindung zu 127.0.0.1:{port}", result.stderr.decode())
        self.assertEqual(result.stdout, b"")

    def test_import_of_a_scanned_list(self):
        self.server.dnb[NOVEL] = Answer(fixture("dnb_novel.xml"))
        self.server.dnb[STATIK] = Answer(fixture("dnb_two_authors.xml"))
        self.server.openlibrary[FOX] = Answer(fixture("openlibrary_fox.json"))
        shelf = card(author="Brandt, Hanna", title="Statik", isbn="978-3-446-18765-8")
        with open(self.path("K.BIB"), "wb") as f:
            f.write(encode_slot(shelf))
        with open(self.path("K.TAG"), "wb") as f:
            f.write(b"0\r\n")
        with open(self.path("K.MAR"), "wb") as f:
            f.write(mark_records([0]))
        scanned = ("# Regal 1\r\n978-3-15-009900-1\r\n978 3 15 009900 2\r\n9783000000010\r\n"
                   "3-446-18765-0\r\n\r\n0-14-032872-6\r\n978-3-15-009900-1\r\n").encode()
        before = [self.read(name) for name in ("K.BIB", "K.TAG", "K.MAR")]

        dry = self.run_bukiva("import", "-f", "isbn", "--dry-run", "-", "K", stdin=scanned)
        self.assertEqual(dry.returncode, 1, dry.stderr.decode())
        self.assertIn("Probelauf: 2 Karten", dry.stderr.decode())
        self.assertEqual([self.read(name) for name in ("K.BIB", "K.TAG", "K.MAR")], before)

        self.server.requests.clear()
        result = self.run_bukiva("import", "-f", "isbn", "-", "K", stdin=scanned)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode().splitlines(), [
            "Zeile 3: ISBN ungültig: Prüfziffer falsch; nicht nachgeschlagen",
            "Zeile 4: zu dieser ISBN wurde nichts gefunden",
            "Zeile 5: steht schon auf Karte 0; übergangen (--duplicates übernimmt sie)",
            "Zeile 8: steht schon in Zeile 2; übergangen (--duplicates übernimmt sie)",
            "bukiva: 2 Karten an K angefügt",
        ])
        asked = {isbn for _, isbn in self.server.asked()}
        self.assertEqual(asked, {NOVEL, "9783000000010", "0140328726", FOX})
        cards = decode_cards(self.read("K.BIB"))
        self.assertEqual([c[1] for c in cards], ["Statik", "Der Stechlin", "Fantastic Mr. Fox"])
        self.assertEqual(cards[1][7], "978-3-15-009900-1")  # the ISBN as it was scanned
        self.assertEqual(cards[2][0], "Dahl, Roald; Blake, Quentin")
        self.assertEqual(self.read("K.TAG"), b"2\r\n")
        self.assertEqual(self.read("K.MAR"), mark_records([0, 0, 0]))

        again = self.run_bukiva("import", "-f", "isbn", "--duplicates", "-", "K",
                                stdin=b"3-446-18765-0\n")
        self.assertEqual(again.returncode, 0, again.stderr.decode())
        self.assertIn("Zeile 1: steht schon auf Karte 0; trotzdem übernommen",
                      again.stderr.decode())
        self.assertEqual(decode_cards(self.read("K.BIB"))[3][0], "Brandt, Hanna; Körner, Paul")

    def test_progress_line_on_a_terminal_only(self):
        self.server.dnb[NOVEL] = Answer(fixture("dnb_novel.xml"))
        main, terminal = pty.openpty()
        self.addCleanup(os.close, main)
        environment = dict(os.environ, **self.server.env())
        with open(self.path("liste.txt"), "w") as f:
            f.write(NOVEL + "\n9783000000010\n")
        process = subprocess.Popen([self.binary, "import", "-f", "isbn", "--dry-run", "liste.txt",
                                    "K"], cwd=self.dir, env=environment, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=terminal)
        os.close(terminal)
        self.assertEqual(process.wait(timeout=60), 1)
        shown = b""
        while True:
            try:
                chunk = os.read(main, 4096)
            except OSError:  # the terminal's other end is closed
                break
            if not chunk:
                break
            shown += chunk
        text = shown.decode()
        self.assertIn("\rISBN 2 von 2, 1 gefunden\x1b[K", text)
        # Each report starts at the left edge, with the progress line cleared first.
        self.assertIn("\r\x1b[KZeile 2: zu dieser ISBN wurde nichts gefunden", text)
        self.assertTrue(text.rstrip("\r\n").endswith("nichts geschrieben"))

    def test_import_into_a_new_catalogue_reports_changed_values(self):
        record = json.loads(fixture("openlibrary_fox.json"))
        record["ISBN:" + FOX]["authors"] = [{"name": "Czesław Miłosz"}]
        record["ISBN:" + FOX]["title"] = "T" * 60
        self.server.openlibrary[FOX] = Answer(json.dumps(record).encode())
        with open(self.path("liste.txt"), "w") as f:
            f.write(FOX + "\n")
        result = self.run_bukiva("import", "-f", "isbn", "--source", "openlibrary", "liste.txt",
                                 "NEU")
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stderr.decode().splitlines(), [
            'Zeile 1, Feld Autor: "Miłosz, Czesław" wird zu "Milosz, Czeslaw" (Zeichen ersetzt)',
            f'Zeile 1, Feld Titel: "{"T" * 60}" wird zu "{"T" * 50}" (gekürzt auf 50 Zeichen)',
            "bukiva: 1 Karten an NEU angefügt",
        ])
        self.assertEqual(decode_cards(self.read("NEU.BIB"))[0][0], "Milosz, Czeslaw")
        self.assertEqual(self.read("NEU.TAG"), b"0\r\n")

    def test_import_with_no_source_reachable_writes_nothing(self):
        port = closed_port()
        result = self.run_bukiva("import", "-f", "isbn", "--source", "dnb", "-", "NEU",
                                 stdin=b"978-3-15-009900-1\n",
                                 env={"BUKIVA_DNB_URL": f"http://127.0.0.1:{port}/sru"})
        self.assertEqual(result.returncode, 2)
        self.assertIn("Zeile 1: Keine Verbindung zu", result.stderr.decode())
        self.assertEqual(sorted(os.listdir(self.dir)), [])


if __name__ == "__main__":
    unittest.main()
