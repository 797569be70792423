"""The spreadsheet exports as spreadsheet programs read them: gnumeric's ssconvert and LibreOffice
turn the xlsx and ods files back into csv, cell for cell the same as BUKIVA's own csv (an ISBN
keeps its leading zero, "=1+2" is not computed), and into their own file formats, where the
header row is bold (and, for gnumeric, frozen), the card columns have the text format and are
as wide as their fields. The tsv export read by Python's csv module in the excel-tab dialect,
and the workbooks refused on a terminal. Each program's test skips itself when it is missing."""

import csv
import gzip
import io
import os
import pty
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

from bukiva_case import MARK_RECORD, bukiva_binary
from card_slots import encode_slot

# Field numbers in slot order.
AUTHOR, TITLE, SUBTITLE, SERIES = 0, 1, 2, 3
VOLUME, ISBN, YEAR, EDITION, PAGES, PRICE, SHELF = 6, 7, 8, 9, 10, 11, 12
LENT_ON, REMARK = 16, 17


def fields(**values):
    texts = [""] * 19
    for number, text in values.items():
        texts[int(number[1:])] = text
    return texts


# Values a spreadsheet would turn into numbers, dates or formulas, blanks it would fold, and
# characters of every kind the card file holds.
CARDS = [
    fields(f0="Müller, Jürgen", f1="=1+2", f7="0765316897", f6="=A1", f17="  zwei  Blanks ",
           f11="7,80"),
    fields(f0='"Zitat" vorn', f1="<b>&amp;</b> ½ π ░ \x01\x7f", f2='Sagt "ja"', f8="1990",
           f12="Regal 1; Fach 2"),
    fields(),
    fields(f0="Null, Eins", f10="0042", f9="1e5", f16="1.2.2020", f8="0815",
           f14="2024-01-01"),
]

GNM = "{http://www.gnumeric.org/v10.dtd}"
ODF = {"office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
       "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
       "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
       "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
       "number": "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"}
# LibreOffice's csv filter: comma, double quote, UTF-8, from the first line.
LIBREOFFICE_CSV = "csv:Text - txt - csv (StarCalc):44,34,76,1"


def rows_of_csv(data, dialect="excel"):
    return list(csv.reader(io.StringIO(data.decode("utf-8"), newline=""), dialect=dialect))


class SpreadsheetExport(unittest.TestCase):

    def setUp(self):
        self.binary = bukiva_binary()
        if not self.binary or not os.access(self.binary, os.X_OK):
            self.skipTest("bukiva is not built (set BUKIVA_BIN)")
        self.dir = tempfile.mkdtemp(prefix="bukiva-sheet-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        with open(os.path.join(self.dir, "KARTEI.BIB"), "wb") as f:
            f.write(b"".join(encode_slot(card) for card in CARDS))
        with open(os.path.join(self.dir, "KARTEI.MAR"), "wb") as f:
            f.write(b"\x01" + bytes(MARK_RECORD - 1) + bytes(MARK_RECORD * (len(CARDS) - 1)))
        with open(os.path.join(self.dir, "KARTEI.TAG"), "wb") as f:
            f.write(b"%d\r\n" % (len(CARDS) - 1))

    def run_bukiva(self, *args, **kwargs):
        kwargs.setdefault("capture_output", True)
        return subprocess.run([self.binary, *args], cwd=self.dir, timeout=60, **kwargs)

    def exported(self, format_name):
        name = "karten." + format_name
        result = self.run_bukiva("export", "-f", format_name, "-o", name, "kartei")
        self.assertEqual(result.returncode, 0, result.stderr)
        return name

    def ssconvert(self, source, target, *options):
        if not shutil.which("ssconvert"):
            self.skipTest("gnumeric's ssconvert is not installed (Debian package gnumeric)")
        # A home of its own, so that gnumeric keeps its settings out of the user's.
        env = dict(os.environ, HOME=self.dir)
        result = subprocess.run(["ssconvert", *options, source, target], cwd=self.dir, env=env,
                                capture_output=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(self.dir, target), "rb") as f:
            return f.read()

    def libreoffice(self, source, target_format):
        """The file converted by LibreOffice into a directory of its own; the result's bytes."""
        soffice = shutil.which("soffice") or shutil.which("libreoffice")
        if not soffice:
            self.skipTest("LibreOffice is not installed (Debian package libreoffice-calc-nogui)")
        out = os.path.join(self.dir, "lo-" + source)
        profile = "file://" + os.path.join(self.dir, "lo-profile")
        result = subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless",
                                 "--norestore", "--convert-to", target_format, "--outdir", out,
                                 source], cwd=self.dir, capture_output=True, timeout=240)
        self.assertEqual(result.returncode, 0, result.stderr)
        extension = target_format.split(":")[0]
        with open(os.path.join(out, source.rsplit(".", 1)[0] + "." + extension), "rb") as f:
            return f.read()

    def own_csv_rows(self):
        with open(os.path.join(self.dir, self.exported("csv")), "rb") as f:
            rows = rows_of_csv(f.read())
        self.assertEqual(rows[1][9], "0765316897")
        self.assertEqual(rows[1][3], "=1+2")
        return rows

    def test_workbooks_read_back_cell_for_cell(self):
        expected = self.own_csv_rows()
        for format_name in ("xlsx", "ods"):
            with self.subTest(format_name):
                source = self.exported(format_name)
                converted = rows_of_csv(self.ssconvert(source, format_name + ".csv"))
                # Trailing empty cells of a row are not cells in a workbook.
                width = len(expected[0])
                self.assertEqual([row + [""] * (width - len(row)) for row in converted], expected)

    def test_header_bold_and_frozen_columns_as_wide_as_their_fields(self):
        for format_name in ("xlsx", "ods"):
            with self.subTest(format_name):
                data = self.ssconvert(self.exported(format_name), format_name + ".gnumeric",
                                      "-T", "Gnumeric_XmlIO:sax")
                sheet = ET.fromstring(gzip.decompress(data)).find(f"{GNM}Sheets/{GNM}Sheet")
                freeze = sheet.find(f"{GNM}SheetLayout/{GNM}FreezePanes")
                self.assertIsNotNone(freeze)
                self.assertEqual(freeze.get("UnfrozenTopLeft"), "A2")
                bold_rows, text_columns = set(), set()
                for region in sheet.iter(f"{GNM}StyleRegion"):
                    style = region.find(f"{GNM}Style")
                    rows = range(int(region.get("startRow")), int(region.get("endRow")) + 1)
                    columns = range(int(region.get("startCol")), int(region.get("endCol")) + 1)
                    if style.find(f"{GNM}Font").get("Bold") == "1":
                        bold_rows.update(rows)
                    if style.get("Format") == "@" and 1 in rows:
                        text_columns.update(columns)
                self.assertEqual(bold_rows, {0})
                self.assertTrue(set(range(2, 21)) <= text_columns, text_columns)
                widths = {}
                for info in sheet.iter(f"{GNM}ColInfo"):
                    for offset in range(int(info.get("Count", "1"))):
                        widths[int(info.get("No")) + offset] = float(info.get("Unit"))
                # Autor (50 characters) > ISBN (20) > Band (5) > Jahr (4).
                self.assertGreater(widths[2], widths[9])
                self.assertGreater(widths[9], widths[8])
                self.assertGreater(widths[8], widths[10])

    def test_libreoffice_reads_text_cells_under_a_bold_header(self):
        expected = self.own_csv_rows()
        for format_name in ("xlsx", "ods"):
            with self.subTest(format_name):
                source = self.exported(format_name)
                converted = rows_of_csv(self.libreoffice(source, LIBREOFFICE_CSV))
                width = len(expected[0])
                self.assertEqual([row + [""] * (width - len(row)) for row in converted], expected)
                # Its own flat file: the header's style bold, the card columns text ("@").
                root = ET.fromstring(self.libreoffice(source, "fods"))
                name = f"{{{ODF['style']}}}name"
                styles = {s.get(name): s for s in root.iter(f"{{{ODF['style']}}}style")}
                text_formats = {t.get(name) for t in root.iter(f"{{{ODF['number']}}}text-style")}
                header = root.find(".//table:table-row", ODF).findall("table:table-cell", ODF)
                weight = styles[header[2].get(f"{{{ODF['table']}}}style-name")].find(
                    "style:text-properties", ODF).get(f"{{{ODF['fo']}}}font-weight")
                self.assertEqual(weight, "bold")
                columns = []
                for column in root.iter(f"{{{ODF['table']}}}table-column"):
                    repeat = int(column.get(f"{{{ODF['table']}}}number-columns-repeated", "1"))
                    columns += [column.get(f"{{{ODF['table']}}}default-cell-style-name")] * repeat
                for number in range(2, 21):
                    style = styles[columns[number]]
                    self.assertIn(style.get(f"{{{ODF['style']}}}data-style-name"), text_formats)

    def test_tsv_read_by_pythons_excel_tab_dialect_and_imported_back(self):
        expected = self.own_csv_rows()
        tsv = self.exported("tsv")
        with open(os.path.join(self.dir, tsv), "rb") as f:
            self.assertEqual(rows_of_csv(f.read(), "excel-tab"), expected)
        result = self.run_bukiva("import", tsv, "NEU")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(self.dir, "NEU.BIB"), "rb") as new, \
                open(os.path.join(self.dir, "KARTEI.BIB"), "rb") as old:
            self.assertEqual(new.read(), old.read())

    def test_workbook_refused_on_a_terminal_and_written_to_a_pipe(self):
        main, secondary = pty.openpty()
        try:
            refused = self.run_bukiva("export", "-f", "xlsx", "kartei", capture_output=False,
                                      stdout=secondary, stderr=subprocess.PIPE)
        finally:
            os.close(secondary)
            os.close(main)
        self.assertEqual(refused.returncode, 2)
        self.assertIn("nicht für das Terminal", refused.stderr.decode())
        for format_name in ("xlsx", "ods"):
            piped = self.run_bukiva("export", "-f", format_name, "kartei")
            self.assertEqual(piped.returncode, 0, piped.stderr)
            self.assertEqual(piped.stdout[:4], b"PK\x03\x04")


if __name__ == "__main__":
    unittest.main()
