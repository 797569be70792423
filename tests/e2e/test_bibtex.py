"""BibTeX with the built bukiva: a catalogue with every field exported and imported back card for
card; a library shaped like other programs' files read into cards, with its reports; and the
export judged by the programs that read it: biber's data model check, and an English and a
German (babel, ngerman) document typeset with bibtex and with biber, read back with pdftotext.
The last two skip themselves, naming the Debian package, when a program is missing."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from bukiva_case import MARK_RECORD, bukiva_binary
from card_slots import FIELDS, decode_cards

# Code page 437's glyphs for the codes below 32, and 127.
LOW_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def cp437_char(code):
    if code < 32:
        return LOW_GLYPHS[code]
    return "⌂" if code == 127 else bytes([code]).decode("cp437")


def cp437_bytes(text):
    return b"".join(bytes([LOW_GLYPHS.index(ch)]) if ch in LOW_GLYPHS[1:]
                    else b"\x7f" if ch == "⌂" else ch.encode("cp437") for ch in text)


def card_slot(texts):
    slot = bytearray(1152)
    for (offset, maximum, _, _), text in zip(FIELDS, texts):
        data = cp437_bytes(text)
        assert len(data) <= maximum, text
        slot[offset] = len(data)
        slot[offset + 1:offset + 1 + len(data)] = data
    return bytes(slot)


# Cards with every field, and the characters that trouble TeX, babel and BibTeX's name lists.
FULL_CARD = ["Kernighan, Brian W.; Ritchie, Dennis M.", 'Ach "so" -- π ≈ α Σ Ω ∞',
             "50% & $5 #1_{x}~^\\ <a|b>", "Universal-Bibliothek", "Roman, Klassik",
             "Reclam, Stuttgart", "Bd. 1", "3-15-006961-0", "1995", "2", "335", "12,80",
             "Regal 1, Fach 1", "Anna", "1.2.2020", "Bert", "3.4.2021", "Geschenk", "von Oma"]
CARDS = [
    FULL_CARD,
    ["Deutsche Bahn AG", "Fahrplan ''Winter'' ,,1990``", "", "", "", "Hoffmann and Campe, Hamburg",
     "3", "", "o.J.", "", "", "", "", "", "", "", "", "x" * 44 + " eins", "zwei drei"],
    ["Müller, Jürgen; u. a.", "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥ƒáíóúñÑªº¿¬½¼¡«»",
     "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤÷≈°∙·√ⁿ²", "§¶•♪↑↓→←♥♦♣♠○►◄↕↔▲▼", "", "", "", "", "", "", "", "",
     "", "", "", "", "", "", "nur die zweite Zeile"],
    [""] * 19,
]

# Codes that LaTeX has no command for: written as an ASCII stand-in.
STAND_INS = set([1, 2, 8, 10, 11, 12, 14, 15, 19, 22, 23, 28, 127, 158, 169, 244, 245, 254] +
                list(range(176, 224)))
# How pdftotext reads back what the fonts show for a code, where that is not the character.
PDF_TEXT = {"♥": "♡", "♦": "♢", "○": "⃝", "►": "▷", "◄": "◁", "▲": "△", "▼": "▽", "∙": "•",
            "ⁿ": "n", "²": "2", "Ω": "\u2126", "'": "’", "`": "‘", "\u00a0": "", " ": ""}


def every_code_cards():
    """Every code from 1 to 255 in the titles and remarks of cards whose other fields are full."""
    codes = "".join(cp437_char(code) for code in range(1, 256))
    cards = []
    for start in range(0, len(codes), 50):
        chunk = codes[start:start + 50]
        cards.append(FULL_CARD[:1] + [chunk] + FULL_CARD[2:17] + [chunk[:25], chunk[25:]])
    return cards


def pdf_pattern(text):
    """A regular expression for a card text in pdftotext's output with the blanks removed: a
    stand-in is any one sign, and TeX may hyphenate between two letters."""
    parts = []
    for ch in text:
        code = cp437_bytes(ch)[0]
        if code in STAND_INS:
            parts.append("Pts" if ch == "₧" else r"\S")
        else:
            parts.append(re.escape(PDF_TEXT.get(ch, ch)))
    pattern = parts[0]
    for before, after, part in zip(text, text[1:], parts[1:]):
        pattern += ("-?" if before.isalpha() and after.isalpha() else "") + part
    return pattern


ENGLISH = r"""\documentclass{article}
\usepackage[utf8]{inputenc}
\usepackage[T1]{fontenc}
\usepackage{lmodern}
%(backend)s
\begin{document}
\nocite{*}
%(bibliography)s
\end{document}
"""
GERMAN = ENGLISH.replace(r"\usepackage{lmodern}",
                         "\\usepackage{lmodern}\n\\usepackage[ngerman]{babel}")
BIBLATEX = (r"\usepackage[backend=biber]{biblatex}" + "\n" + r"\addbibresource{cards.bib}",
            r"\printbibliography")
BIBTEX = ("", r"\bibliographystyle{plain}" + "\n" + r"\bibliography{cards}")


class BibtexCase(unittest.TestCase):

    def setUp(self):
        self.binary = bukiva_binary()
        if not self.binary or not os.access(self.binary, os.X_OK):
            self.skipTest("bukiva is not built (set BUKIVA_BIN)")
        self.dir = tempfile.mkdtemp(prefix="bukiva-bibtex-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def write_catalogue(self, base, cards):
        self.write(base + ".BIB", b"".join(card_slot(card) for card in cards))
        self.write(base + ".MAR", bytes(MARK_RECORD * len(cards)))
        self.write(base + ".TAG", b"%d\r\n" % (len(cards) - 1))

    def run_bukiva(self, *args, stdin=b""):
        return subprocess.run([self.binary, *args], cwd=self.dir, input=stdin,
                              capture_output=True, timeout=60)

    def run_tool(self, *args):
        result = subprocess.run(args, cwd=self.dir, capture_output=True, timeout=120,
                                stdin=subprocess.DEVNULL)
        return result.stdout.decode("utf-8", "replace") + result.stderr.decode("utf-8", "replace")

    def export(self, cards):
        self.write_catalogue("KARTEI", cards)
        result = self.run_bukiva("export", "-f", "bibtex", "-o", "cards.bib", "KARTEI")
        self.assertEqual(result.returncode, 0, result.stderr)


class RoundTrip(BibtexCase):

    def test_export_then_import_gives_the_same_cards(self):
        self.export(CARDS)
        imported = self.run_bukiva("import", "cards.bib", "NEU")
        self.assertEqual(imported.returncode, 0, imported.stderr)
        self.assertNotIn("Zeile", imported.stderr.decode())  # nothing changed on the way
        self.assertEqual(decode_cards(self.read("NEU.BIB")), decode_cards(self.read("KARTEI.BIB")))
        self.assertEqual(self.read("NEU.BIB"), self.read("KARTEI.BIB"))
        self.assertEqual(self.read("NEU.TAG"), b"3\r\n")


LIBRARY = r"""% Exported by a reference manager
@Book{kernighan_c_1988,
	title = {The {C} Programming Language},
	isbn = {978-0-13-110362-7},
	author = {Brian W. Kernighan and Dennis M. Ritchie},
	year = {1988},
	doi = {10.5555/576122},
}
@book{lang, author = {M{\"u}ller, J{\"o}rg}, year = 2001,
  title = {Eine {\"U}berschrift, die l{\"a}nger ist als f{\"u}nfzig Zeichen auf der Karte},
  publisher = {Vandenhoeck {\&} Ruprecht}, address = {G{\"o}ttingen}, pagetotal = {128}}
"""


class Import(BibtexCase):

    def test_a_library_becomes_cards_with_reports(self):
        self.write("library.bib", LIBRARY.encode())
        result = self.run_bukiva("import", "library.bib", "NEU")
        self.assertEqual(result.returncode, 0, result.stderr)
        cards = decode_cards(self.read("NEU.BIB"))
        self.assertEqual(len(cards), 2)
        self.assertEqual(cards[0][:2], ["Kernighan, Brian W.; Ritchie, Dennis M.",
                                        "The C Programming Language"])
        self.assertEqual((cards[0][7], cards[0][8]), ("978-0-13-110362-7", "1988"))
        self.assertEqual(cards[1][0], "Müller, Jörg")
        self.assertEqual(cards[1][1], "Eine Überschrift, die länger ist als fünfzig Zeich")
        self.assertEqual((cards[1][5], cards[1][10]), ("Vandenhoeck & Ruprecht, Göttingen", "128"))
        errors = result.stderr.decode()
        self.assertIn("Zeile 9, Feld Titel: ", errors)
        self.assertIn("(gekürzt auf 50 Zeichen)", errors)
        self.assertIn('BibTeX-Feld "doi" hat keinen Platz auf der Karte', errors)

    def test_unreadable_input_writes_nothing(self):
        self.write("broken.bib", b"@book{a, title = {A}}\n\n@book{b,\n  title {B}}\n")
        result = self.run_bukiva("import", "broken.bib", "NEU")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.decode().strip(),
                         "bukiva: broken.bib: Zeile 4: nach title fehlt =; nichts übernommen")
        self.assertFalse(os.path.exists(self.path("NEU.BIB")))
        # A card file is no BibTeX file, although its name ends in .bib as well.
        self.write_catalogue("KARTEI", CARDS)
        result = self.run_bukiva("import", "KARTEI.BIB", "NEU")
        self.assertEqual(result.returncode, 2)
        self.assertIn("keine BibTeX-Datei", result.stderr.decode())
        self.assertFalse(os.path.exists(self.path("NEU.BIB")))

    def test_format_named_for_standard_input(self):
        result = self.run_bukiva("import", "-f", "bibtex", "-", "NEU",
                                 stdin=b"@misc{x, title = {Stra{\\ss}e}}")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(decode_cards(self.read("NEU.BIB"))[0][1], "Straße")


def missing_programs(*programs):
    """The Debian packages of the programs and LaTeX files that are not installed."""
    packages = {"biber": "biber", "pdflatex": "texlive-latex-recommended",
                "bibtex": "texlive-binaries", "pdftotext": "poppler-utils"}
    missing = [packages[p] for p in programs if not shutil.which(p)]
    if "pdflatex" in programs and shutil.which("kpsewhich"):
        files = {"biblatex.sty": "texlive-bibtex-extra", "lmodern.sty": "lmodern",
                 "ngerman.ldf": "texlive-lang-german", "plain.bst": "texlive-base"}
        for name, package in files.items():
            found = subprocess.run(["kpsewhich", name], capture_output=True).stdout.strip()
            if not found:
                missing.append(package)
    return sorted(set(missing))


class ReadByTheirPrograms(BibtexCase):

    def test_biber_finds_nothing_to_warn_about(self):
        missing = missing_programs("biber")
        if missing:
            self.skipTest("not installed: " + " ".join(missing))
        self.export(CARDS[:1] + every_code_cards())
        log = self.run_tool("biber", "--tool", "--validate-datamodel", "cards.bib")
        self.assertIn("Datamodel validation complete", log)
        self.assertEqual([line for line in log.splitlines() if not line.startswith("INFO")], [])

    def typeset(self, name, template, backend):
        """The document's text as pdftotext reads it, after one bibtex or biber run."""
        tool, setup, bibliography = backend
        self.write(name + ".tex", (template % {"backend": setup, "bibliography": bibliography})
                   .encode())
        for step in ("pdflatex", tool, "pdflatex"):
            if step == "pdflatex":
                self.run_tool("pdflatex", "-interaction=nonstopmode", "-halt-on-error", name)
            else:
                log = self.run_tool(tool, name)
                self.assertNotIn("ERROR", log, name)
        with open(self.path(name + ".log"), encoding="latin-1") as f:
            errors = [line for line in f if line.startswith("!")]
        self.assertEqual(errors, [], name)
        text = self.run_tool("pdftotext", "-raw", name + ".pdf", "-")
        return re.sub(r"\s+", "", text)

    def test_english_and_german_documents_print_every_character(self):
        missing = missing_programs("pdflatex", "bibtex", "biber", "pdftotext")
        if missing:
            self.skipTest("not installed: " + " ".join(missing))
        self.export(CARDS[:3] + every_code_cards())
        for language, template in (("en", ENGLISH), ("de", GERMAN)):
            for tool, setup, bibliography in (("biber",) + BIBLATEX, ("bibtex",) + BIBTEX):
                name = language + "-" + tool
                with self.subTest(name):
                    text = self.typeset(name, template, (tool, setup, bibliography))
                    for card in every_code_cards():
                        self.assertRegex(text, pdf_pattern(card[1]))
                    # A quote stays a quote under ngerman; lists of names are joined as names.
                    self.assertIn('Ach"so"', text)
                    joined = "und" if (language, tool) == ("de", "biber") else "and"
                    self.assertIn("BrianW.Kernighan" + joined + "DennisM.Ritchie", text)
                    self.assertIn("Bd.1", text)
                    self.assertIn("Fahrplan", text)
                    # The shelf and the price are no place of publication and no price tag.
                    self.assertNotIn("Regal", text)
                    self.assertNotIn("12,80", text)
                    if tool == "biber":
                        self.assertIn("Stuttgart:Reclam", text)
                        self.assertIn("335" + ("S." if language == "de" else "pp."), text)
                    else:
                        self.assertIn("Reclam,Stuttgart", text)


if __name__ == "__main__":
    unittest.main()
