"""The title list through a real spooler: a private CUPS scheduler with the PDF printer of
printer-driver-cups-pdf, BUKIVA_PRINTER="|lp -d PDF". Checks the document the spooler got (the
text in UTF-8, form feed kept) and the text of the PDF made from it (pdftotext). Skipped where
CUPS, the PDF printer or poppler-utils are missing or the scheduler cannot start.

Debian's text filter (texttopdf) embeds its font without a ToUnicode table, so pdftotext reads
each glyph by its glyph number: letters come out as other letters, and digits and punctuation
as control codes that it drops. The check therefore compares the words of letters line by line
under one consistent substitution: an umlaut sent as two UTF-8 bytes (two glyphs), or a code
page 437 byte that is no UTF-8, breaks the word lengths or the one-to-one mapping. Where the
filter does write ToUnicode, the substitution is the identity."""

import glob
import os
import pwd
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from bukiva_case import MARK_RECORD, BukivaTestCase
from test_search_marking import card_slot

SHEET_CHANGE = "Legen Sie bitte ein neues Blatt ein !"
PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"
BACKEND = "/usr/lib/cups/backend/cups-pdf"
COUNT = 62

CUPSD_CONF = """Listen {dir}/cups.sock
LogLevel warn
Browsing No
PreserveJobFiles Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
"""
CUPS_FILES_CONF = """ServerRoot {dir}
RequestRoot {dir}/spool
CacheDir {dir}/cache
StateDir {dir}/state
TempDir {dir}/tmp
ErrorLog {dir}/log/error_log
AccessLog {dir}/log/access_log
PageLog {dir}/log/page_log
SystemGroup root
"""


def titles():
    return [f"Müller {k},Grüße aus Köln" for k in range(COUNT)]


def expected_text():
    heading = "Karteikarten-Titel\n" + "-" * 75 + "\n"
    lines = [t + "\n" for t in titles()]
    return heading + "".join(lines[:61]) + "\f\n" + heading + lines[61]


class CupsScheduler:
    """cupsd in the foreground with its own configuration, spool and socket."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="bukiva-cups-")
        os.chmod(self.dir, 0o755)
        for sub in ("spool", "cache", "state", "log", "tmp", "ppd"):
            os.mkdir(os.path.join(self.dir, sub))
        os.chmod(os.path.join(self.dir, "tmp"), 0o1777)
        with open(os.path.join(self.dir, "cupsd.conf"), "w") as f:
            f.write(CUPSD_CONF.format(dir=self.dir))
        with open(os.path.join(self.dir, "cups-files.conf"), "w") as f:
            f.write(CUPS_FILES_CONF.format(dir=self.dir))
        self.socket = os.path.join(self.dir, "cups.sock")
        self.env = dict(os.environ, CUPS_SERVER=self.socket)
        self.process = None

    def start(self, timeout=10):
        """True once the scheduler answers; False when it cannot start."""
        self.process = subprocess.Popen(
            ["cupsd", "-f", "-c", os.path.join(self.dir, "cupsd.conf"),
             "-s", os.path.join(self.dir, "cups-files.conf")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                return False
            if os.path.exists(self.socket) and self.run("lpstat", "-r").returncode == 0:
                return True
            time.sleep(0.1)
        return False

    def run(self, *argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=20)

    def error_log(self):
        try:
            with open(os.path.join(self.dir, "log", "error_log"), errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return "(no error log)"

    def close(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def pdf_directory():
    """Where cups-pdf puts the PDFs of this user's jobs (its default Out ${HOME}/PDF)."""
    return os.path.join(pwd.getpwuid(os.getuid()).pw_dir, "PDF")


class PrintingThroughCups(BukivaTestCase):

    def setUp(self):
        super().setUp()
        missing = [t for t in ("cupsd", "lp", "lpadmin", "lpstat", "pdftotext", "pdfinfo")
                   if shutil.which(t) is None]
        missing += [p for p in (PPD, BACKEND) if not os.path.exists(p)]
        if missing:
            self.skipTest("CUPS with the PDF printer is not installed (missing: "
                          + ", ".join(missing) + ")")
        self.cups = CupsScheduler()
        self.addCleanup(self.cups.close)
        if not self.cups.start():
            self.skipTest("the CUPS scheduler cannot start here:\n" + self.cups.error_log())
        # Poppler's pdftops keeps the text filter's font as one TrueType font with one code per
        # glyph; Ghostscript's splits it into Type 3 fonts that pdftotext cannot follow.
        added = self.cups.run("lpadmin", "-p", "PDF", "-E", "-v", "cups-pdf:/", "-P", PPD,
                              "-o", "pdftops-renderer-default=pdftops")
        if added.returncode != 0:
            self.skipTest("the PDF printer cannot be set up: " + added.stderr)

    def wait_job_done(self, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.cups.run("lpstat", "-o", "PDF").stdout.strip() == "":
                done = self.cups.run("lpstat", "-W", "completed", "-o", "PDF").stdout
                if done.strip():
                    return
            time.sleep(0.2)
        self.fail("the print job did not complete:\n" + self.cups.error_log())

    def test_title_list_becomes_a_pdf_with_the_umlauts(self):
        self.write_file("B.BIB", b"".join(card_slot({"author": t.split(",")[0],
                                                     "title": t.split(",")[1]})
                                          for t in titles()))
        self.write_file("B.TAG", f"{COUNT - 1}\r\n")
        self.write_file("B.MAR", bytes(MARK_RECORD * COUNT))
        self.write_profile(workfile="B.BIB")
        started = time.time() - 1
        tmux = self.start(env={"BUKIVA_PRINTER": "|lp -d PDF", "CUPS_SERVER": self.cups.socket})
        self.wait_menu_bar(tmux)
        tmux.send("A")
        tmux.wait_for("Liste aller Titel", timeout=5)
        tmux.send("I")
        tmux.wait_for(SHEET_CHANGE, timeout=10)
        tmux.send("Escape")
        time.sleep(0.1)
        tmux.wait_for(lambda s: s.text(25).strip() == "Druckfunktionen"
                      and not s.contains(SHEET_CHANGE), timeout=10)
        self.assertEqual(self.quit(tmux), 0)
        self.wait_job_done()

        # One job, and its document is the list in UTF-8.
        documents = glob.glob(os.path.join(self.cups.dir, "spool", "d*-001"))
        self.assertEqual(len(documents), 1, documents)
        with open(documents[0], "rb") as f:
            self.assertEqual(f.read().decode("utf-8"), expected_text())

        pdfs = [p for p in glob.glob(os.path.join(pdf_directory(), "*.pdf"))
                if os.path.getmtime(p) >= started]
        for p in pdfs:
            self.addCleanup(os.remove, p)
        self.assertEqual(len(pdfs), 1, f"PDFs in {pdf_directory()}: {pdfs}")
        info = subprocess.run(["pdfinfo", pdfs[0]], capture_output=True, text=True).stdout
        self.assertRegex(info, r"Pages:\s+2\n")
        text = subprocess.run(["pdftotext", "-layout", pdfs[0], "-"], capture_output=True,
                              text=True).stdout
        self.assertTextUnderOneSubstitution(text, expected_text())

    def assertTextUnderOneSubstitution(self, got, want):
        """got is pdftotext -layout output: words of letters, one substitution for all."""
        def pages(text, words):
            result = []
            for page in text.split("\f"):
                lines = [words(line) for line in page.split("\n")]
                lines = [w for w in lines if w]
                if lines:
                    result.append(lines)
            return result
        got_pages = pages(got, str.split)
        want_pages = pages(want, lambda line: re.findall(r"[^\W\d_]+", line))
        self.assertEqual([len(p) for p in got_pages], [len(p) for p in want_pages], got)
        mapping, reverse = {}, {}
        for got_page, want_page in zip(got_pages, want_pages):
            for got_words, want_words in zip(got_page, want_page):
                self.assertEqual([len(w) for w in got_words], [len(w) for w in want_words],
                                 f"PDF words {got_words} for {want_words}")
                for g, w in zip("".join(got_words), "".join(want_words)):
                    self.assertEqual(mapping.setdefault(w, g), g, f"{w!r} printed two ways")
                    self.assertEqual(reverse.setdefault(g, w), w,
                                     f"{reverse.get(g)!r} and {w!r} print alike")
        for umlaut in "üßö":
            self.assertIn(umlaut, mapping)


if __name__ == "__main__":
    unittest.main()
