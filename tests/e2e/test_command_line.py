"""The sub-commands of the built bukiva, run as a script would run them (no terminal): help and
version, export to every format, an import into a new catalogue, list and check with their exit
statuses, and the BibTeX output read back by a standard BibTeX parser."""

import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from bukiva_case import CARD_SLOT, MARK_RECORD, bukiva_binary

# (author, title, ISBN, year, lent to, return date), code page 437 texts.
CARDS = [
    ("Müller, Jürgen", "Ärger & Öl: 50% für $5 #1_{x}~^\\", "3-15-006961-0", "1995", "", ""),
    ("Böll, Heinrich", "Billard um halb zehn", "978-3-15-006961-5", "1959", "Anna", "1.2.2020"),
    ("Müller, Jürgen", "Zweiter Band", "", "1995", "", ""),
]


def card_slot(author, title, isbn, year, lent_to, due):
    slot = bytearray(CARD_SLOT)
    fields = {0: author, 51: title, 312: isbn, 333: year, 393: due, 412: lent_to}
    for offset, text in fields.items():
        data = text.encode("cp437")
        slot[offset] = len(data)
        slot[offset + 1:offset + 1 + len(data)] = data
    return bytes(slot)


PARSE_BIBTEX = """
import sys
from pybtex.database import parse_string
from pybtex.errors import set_strict_mode
set_strict_mode(True)
data = parse_string(sys.stdin.read(), "bibtex")
for key, entry in data.entries.items():
    print(key + "|" + entry.fields["title"] + "|" + "; ".join(str(p) for p in entry.persons["author"]))
"""


class CommandLine(unittest.TestCase):

    def setUp(self):
        self.binary = bukiva_binary()
        if not self.binary or not os.access(self.binary, os.X_OK):
            self.skipTest("bukiva is not built (set BUKIVA_BIN)")
        self.dir = tempfile.mkdtemp(prefix="bukiva-cli-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        with open(os.path.join(self.dir, "KARTEI.BIB"), "wb") as f:
            f.write(b"".join(card_slot(*card) for card in CARDS))
        with open(os.path.join(self.dir, "KARTEI.MAR"), "wb") as f:
            f.write(b"\x01" + bytes(MARK_RECORD - 1) + bytes(MARK_RECORD * (len(CARDS) - 1)))
        with open(os.path.join(self.dir, "KARTEI.TAG"), "wb") as f:
            f.write(b"%d\r\n" % (len(CARDS) - 1))

    def run_bukiva(self, *args, stdin=b""):
        # No terminal anywhere: standard input, output and error are pipes.
        return subprocess.run([self.binary, *args], cwd=self.dir, input=stdin,
                              capture_output=True, timeout=60)

    def test_help_and_version(self):
        result = self.run_bukiva("--help")
        self.assertEqual(result.returncode, 0)
        text = result.stdout.decode()
        for command in ("export", "import", "list", "check"):
            self.assertIn("bukiva " + command, text)
        self.assertEqual(self.run_bukiva("--version").stdout.decode().splitlines()[0], "bukiva 1.0")
        self.assertTrue(self.run_bukiva("import", "--help").stdout.decode().startswith(
            "Aufruf: bukiva import"))
        wrong = self.run_bukiva("export")
        self.assertEqual(wrong.returncode, 2)
        self.assertEqual(len(wrong.stderr.decode().splitlines()), 1)

    def test_export_import_list_check(self):
        exported = self.run_bukiva("export", "kartei")
        self.assertEqual(exported.returncode, 0, exported.stderr)
        rows = list(csv.DictReader(io.StringIO(exported.stdout.decode("utf-8"), newline="")))
        self.assertEqual([r["Autor"] for r in rows], [c[0] for c in CARDS])
        self.assertEqual(rows[0]["Titel"], CARDS[0][1])
        self.assertEqual([r["Markiert"] for r in rows], ["1", "0", "0"])

        as_json = json.loads(self.run_bukiva("export", "-f", "json", "KARTEI.BIB").stdout)
        self.assertEqual(as_json[1]["Rückgabetermin"], "1.2.2020")
        self.assertIs(as_json[0]["Markiert"], True)

        imported = self.run_bukiva("import", "-", "sub/NEU", stdin=exported.stdout)
        self.assertEqual(imported.returncode, 2)  # no such directory
        os.mkdir(os.path.join(self.dir, "sub"))
        imported = self.run_bukiva("import", "-", "sub/NEU", stdin=exported.stdout)
        self.assertEqual(imported.returncode, 0, imported.stderr)
        with open(os.path.join(self.dir, "sub", "NEU.BIB"), "rb") as f:
            self.assertEqual(f.read(), b"".join(card_slot(*card) for card in CARDS))
        with open(os.path.join(self.dir, "sub", "NEU.TAG"), "rb") as f:
            self.assertEqual(f.read(), b"2\r\n")

        listed = self.run_bukiva("list", "--sort", "Autor,Titel", "-f", "tsv", "kartei")
        self.assertEqual(listed.returncode, 0)
        self.assertEqual([line.split("\t")[0] for line in listed.stdout.decode().splitlines()[1:]],
                         ["1", "0", "2"])
        overdue = self.run_bukiva("list", "--overdue", "2025-01-01", "kartei")
        self.assertEqual(overdue.returncode, 0)
        self.assertIn("Böll, Heinrich", overdue.stdout.decode())
        self.assertEqual(self.run_bukiva("list", "--search", "Zwerghamster", "kartei").returncode, 1)

        checked = self.run_bukiva("check", "kartei")
        self.assertEqual(checked.returncode, 1)
        self.assertIn("Karte 1: gleiche ISBN wie Karte 0", checked.stdout.decode())
        self.assertEqual(self.run_bukiva("check", "fehlt").returncode, 2)

    def test_closed_and_full_standard_streams(self):
        with open(os.path.join(self.dir, "neu.csv"), "wb") as f:
            f.write(b"Autor,Fremd\nKafka,x\n")
        with open(os.path.join(self.dir, "KARTEI.BIB"), "rb") as f:
            cards = f.read()

        def closing(fd):
            return lambda: os.close(fd)

        with open("/dev/full", "wb") as full:
            rows = [
                # name, arguments, how to start, exit status, text on standard error
                ("help into a full disk", ["--help"], {"stdout": full}, 2, "kein Platz"),
                ("version into a full disk", ["--version"], {"stdout": full}, 2, "kein Platz"),
                ("import from a closed standard input", ["import", "-", "NEU"],
                 {"preexec_fn": closing(0), "stdout": subprocess.PIPE}, 2,
                 "Standardeingabe: nicht geöffnet"),
                ("export to a closed standard output", ["export", "kartei"],
                 {"preexec_fn": closing(1)}, 2, "Standardausgabe: Schreiben fehlgeschlagen"),
                # The report has nowhere to go, and must not go into the card file opened then.
                ("import with standard error closed", ["import", "neu.csv", "kartei"],
                 {"preexec_fn": closing(2), "stdout": subprocess.PIPE, "stderr": None}, 0, ""),
            ]
            for name, args, how, status, says in rows:
                with self.subTest(row=name):
                    how.setdefault("stderr", subprocess.PIPE)
                    result = subprocess.run([self.binary, *args], cwd=self.dir, timeout=60,
                                            stdin=subprocess.DEVNULL if "-" not in args else None,
                                            **how)
                    self.assertEqual(result.returncode, status, result.stderr)
                    if says:
                        self.assertIn(says, result.stderr.decode())
        self.assertFalse(os.path.exists(os.path.join(self.dir, "NEU.BIB")))
        with open(os.path.join(self.dir, "KARTEI.BIB"), "rb") as f:
            self.assertEqual(f.read(), cards + card_slot("Kafka", "", "", "", "", ""))

    def test_bibtex_reads_back_without_errors(self):
        result = self.run_bukiva("export", "-f", "bibtex", "-o", "k.bib", "kartei")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(self.dir, "k.bib"), "rb") as f:
            bib = f.read()
        python = sys.executable
        try:
            import pybtex  # noqa: F401
        except ImportError:
            python = "/usr/bin/python3"  # Debian's python3-pybtex lives there
            if subprocess.run([python, "-c", "import pybtex"], capture_output=True).returncode:
                self.skipTest("python3-pybtex is not installed")
        parsed = subprocess.run([python, "-c", PARSE_BIBTEX], input=bib, capture_output=True,
                                timeout=60)
        self.assertEqual(parsed.returncode, 0, parsed.stderr.decode())
        self.assertEqual(parsed.stderr, b"")  # strict mode: a warning would be an error
        entries = [line.split("|") for line in parsed.stdout.decode().splitlines()]
        self.assertEqual([e[0] for e in entries], ["Mueller1995", "Boell1959", "Mueller1995a"])
        self.assertEqual(entries[0][1], "Ärger \\& Öl: 50\\% für \\$5 \\#1\\_\\textbraceleft{}x"
                         "\\textbraceright{}\\textasciitilde{}\\textasciicircum{}\\textbackslash{}")
        self.assertEqual(entries[0][2], "Müller, Jürgen")


if __name__ == "__main__":
    unittest.main()
