"""The html export opened in headless Chromium: a small script put at the end of the exported page
works through the page's DOM as a user would (counts the rows, clicks a column head, types into
the search box) and leaves what it saw in the page, which Chromium prints with --dump-dom. On a
phone-sized window the cards become blocks; a screenshot is taken there, and the page printed to
PDF leaves the search box out."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from bukiva_case import MARK_RECORD, bukiva_binary
from card_slots import encode_slot

AUTHOR, TITLE, SUBTITLE, YEAR, SHELF = 0, 1, 2, 8, 12


def card(author, title, year="", subtitle="", shelf=""):
    fields = [""] * 19
    fields[AUTHOR], fields[TITLE], fields[SUBTITLE] = author, title, subtitle
    fields[YEAR], fields[SHELF] = year, shelf
    return fields


CARDS = [
    card("Zweig, Stefan", "Schachnovelle", "100", shelf="Regal 2"),
    card("Böll, Heinrich", "<script>document.title='x'</script>", "9", subtitle="Ansichten & mehr"),
    card("Ärger, Anna", "Öl", "10"),
    card("Adler, Ada", 'Sagt "ja"', "", shelf="Keller"),
]

# What the page does when a user clicks and types; the results go into a <pre id="probe">.
PROBE = """<script>
(function () {
  var body = document.getElementById('karten').tBodies[0];
  var heads = document.querySelectorAll('thead th button');
  function shown() {
    return Array.prototype.filter.call(body.rows, function (r) { return r.offsetParent !== null; });
  }
  function column(i) { return shown().map(function (r) { return r.cells[i].firstChild ? r.cells[i].firstChild.nodeValue : ''; }); }
  var out = {scripts: document.scripts.length, title: document.title, rows: shown().length,
             count: document.getElementById('anzahl').textContent,
             titleCell: body.rows[1].cells[2].textContent,
             rowDisplay: getComputedStyle(body.rows[0]).display};
  heads[1].click();
  out.byAuthor = column(1);
  heads[1].click();
  out.byAuthorDown = column(1);
  heads[3].click();
  out.byYear = column(3);
  var search = document.getElementById('suche');
  search.value = 'BOELL';
  search.dispatchEvent(new Event('input'));
  out.found = column(1);
  out.foundCount = document.getElementById('anzahl').textContent;
  search.value = '';
  search.dispatchEvent(new Event('input'));
  out.all = shown().length;
  var pre = document.createElement('pre');
  pre.id = 'probe';
  pre.textContent = JSON.stringify(out);
  document.body.appendChild(pre);
})();
</script>
"""


class HtmlExport(unittest.TestCase):

    def setUp(self):
        self.binary = bukiva_binary()
        if not self.binary or not os.access(self.binary, os.X_OK):
            self.skipTest("bukiva is not built (set BUKIVA_BIN)")
        self.chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        if not self.chromium:
            self.skipTest("chromium is not installed (Debian package chromium)")
        self.dir = tempfile.mkdtemp(prefix="bukiva-html-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        with open(os.path.join(self.dir, "BUECHER.BIB"), "wb") as f:
            f.write(b"".join(encode_slot(c) for c in CARDS))
        with open(os.path.join(self.dir, "BUECHER.MAR"), "wb") as f:
            f.write(bytes(MARK_RECORD * len(CARDS)))
        with open(os.path.join(self.dir, "BUECHER.TAG"), "wb") as f:
            f.write(b"%d\r\n" % (len(CARDS) - 1))
        result = subprocess.run([self.binary, "export", "-f", "html", "-o", "karten.html",
                                 "buecher"], cwd=self.dir, capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(self.dir, "karten.html"), encoding="utf-8") as f:
            self.page = f.read()

    def browse(self, page_name, *options, width=1200, height=900):
        """Chromium on a file of self.dir with a fresh profile and nothing that goes online."""
        profile = tempfile.mkdtemp(prefix="profile-", dir=self.dir)
        argv = [self.chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
                f"--window-size={width},{height}", *options,
                "file://" + os.path.join(self.dir, page_name)]
        result = subprocess.run(argv, capture_output=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace")[-2000:])
        return result.stdout.decode("utf-8")

    def probe(self, **window):
        with open(os.path.join(self.dir, "probe.html"), "w", encoding="utf-8") as f:
            f.write(self.page.replace("</body>", PROBE + "</body>"))
        dom = self.browse("probe.html", "--dump-dom", **window)
        found = re.search(r'<pre id="probe">(.*?)</pre>', dom, re.S)
        self.assertIsNotNone(found, dom[-2000:])
        return json.loads(found.group(1).replace("&amp;", "&").replace("&lt;", "<")
                          .replace("&gt;", ">").replace("&quot;", '"'))

    def test_rows_sort_and_filter_through_the_dom(self):
        seen = self.probe()
        self.assertEqual(seen["scripts"], 2)  # the page's and the probe: no value became a script
        self.assertEqual(seen["title"], "Kartei BUECHER")
        self.assertEqual(seen["rows"], len(CARDS))
        self.assertEqual(seen["count"], "4 Karten")
        self.assertEqual(seen["titleCell"], "<script>document.title='x'</script>Ansichten & mehr")
        self.assertEqual(seen["rowDisplay"], "table-row")
        # German order: Ä with A, digits by their value, empty first.
        self.assertEqual(seen["byAuthor"], ["Adler, Ada", "Ärger, Anna", "Böll, Heinrich",
                                            "Zweig, Stefan"])
        self.assertEqual(seen["byAuthorDown"], seen["byAuthor"][::-1])
        self.assertEqual(seen["byYear"], ["", "9", "10", "100"])
        self.assertEqual(seen["found"], ["Böll, Heinrich"])
        self.assertEqual(seen["foundCount"], "1 von 4 Karten")
        self.assertEqual(seen["all"], len(CARDS))

    def test_phone_screen_and_print(self):
        self.assertEqual(self.probe(width=390, height=844)["rowDisplay"], "block")
        build = os.environ.get("BUKIVA_BUILD")
        shot = os.path.join(build if build and os.path.isdir(build) else self.dir,
                            "html_export_phone.png")
        self.browse("karten.html", "--screenshot=" + shot, "--hide-scrollbars",
                    width=390, height=844)
        with open(shot, "rb") as f:
            png = f.read()
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        self.assertGreater(len(png), 5000, "an empty screenshot")
        print(f"screenshot: {shot}")

        pdf = os.path.join(self.dir, "karten.pdf")
        self.browse("karten.html", "--print-to-pdf=" + pdf, "--no-pdf-header-footer")
        if not shutil.which("pdftotext"):
            self.skipTest("pdftotext is not installed (Debian package poppler-utils)")
        text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True,
                              timeout=60).stdout.decode("utf-8")
        self.assertIn("Schachnovelle", text)
        self.assertIn("Kartei BUECHER", text)
        self.assertNotIn("Karten", text.replace("Kartei", ""))  # the count is not printed


if __name__ == "__main__":
    unittest.main()
