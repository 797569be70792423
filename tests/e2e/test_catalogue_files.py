"""The DATEI commands on whole catalogues and the information window in a real terminal (tmux):
the file picker with directories and pages, load, new, delete, rename and the info figures."""

import os
import time
import unittest

from bukiva_case import CARD_SLOT, MARK_RECORD, BukivaTestCase

KEY_HELP = " ↑↓=Auswahl  <┘=Auswahl  Esc=Abbruch"
DATEI_STATUS = "Einladen einer Datei von Diskette/Platte"
MARK_COLUMN, MARK_ROW = 3, 4


def catalogue_bytes(authors):
    """Card file and mark file of cards holding only an author (field 0, 50 characters)."""
    slots = b""
    for author in authors:
        slot = bytearray(CARD_SLOT)
        data = author.encode("cp437")
        slot[0] = len(data)
        slot[1:1 + len(data)] = data
        slots += bytes(slot)
    return slots, bytes(MARK_RECORD * len(authors))


class CatalogueFiles(BukivaTestCase):

    def make_catalogue(self, base, authors):
        slots, marks = catalogue_bytes(authors)
        self.write_file(base + ".BIB", slots)
        self.write_file(base + ".MAR", marks)
        self.write_file(base + ".TAG", f"{len(authors) - 1}\r\n")

    def open_b(self):
        """B.BIB (two cards) open at card 1, C.BIB beside it."""
        self.make_catalogue("B", ["Fontane, Theodor", "Kafka, Franz"])
        self.make_catalogue("C", ["Storm, Theodor"])
        self.write_profile(workfile="B.BIB", card=1)
        tmux = self.start()
        self.wait_menu_bar(tmux)
        return tmux

    def escape(self, tmux):
        tmux.send("Escape")
        time.sleep(0.08)  # a letter right after Esc would count as Alt+letter

    def wait_author(self, tmux, author):
        return tmux.wait_for(author.ljust(50), row=4, col=17, timeout=5)

    def wait_picker(self, tmux, title_part):
        return tmux.wait_for(lambda s: s.text(25, 1, 36) == KEY_HELP
                             and title_part in s.text(5), timeout=5)

    def test_load_from_a_subdirectory(self):
        self.make_catalogue("A", ["Fontane, Theodor"])
        os.mkdir(self.path("ARCHIV"))
        self.make_catalogue(os.path.join("ARCHIV", "X"), ["Raabe, Wilhelm"])
        self.write_profile(workfile="A.BIB")
        tmux = self.start()
        self.wait_menu_bar(tmux)
        # Verzeichnis lists everything: "..", ARCHIV, the files; the highlight starts on ARCHIV.
        tmux.send("D")
        tmux.wait_for(DATEI_STATUS, row=25, timeout=5)
        tmux.send("V")
        picker = self.wait_picker(tmux, "/*.* ")
        self.assertTextAt(picker, "►ARCHIV      ◄", 29, 7)
        self.assertPcColours(picker, 30, 7, 15, 0, length=6)
        tmux.send("Enter")
        tmux.wait_for("/ARCHIV/*.* ", row=5, timeout=5)
        self.escape(tmux)
        self.wait_menu_bar(tmux)
        # Laden now lists the subdirectory's catalogues.
        tmux.send("F3")
        picker = self.wait_picker(tmux, "/ARCHIV/*.BIB ")
        self.assertTextAt(picker, "►X.BIB       ◄", 16, 7)
        tmux.send("Enter")
        self.wait_author(tmux, "Raabe, Wilhelm")
        self.assertEqual(self.quit(tmux), 0)
        # The profile goes back where it was read from, naming the catalogue by the path that
        # leads to it from there, and the next start there opens it again.
        self.assertIn(b".WORKFILE:ARCHIV/X.BIB\r\n", self.read_file("BUKIVA.PRO"))
        self.assertFalse(os.path.exists(self.path(os.path.join("ARCHIV", "BUKIVA.PRO"))))
        again = self.start()
        shown = self.wait_author(again, "Raabe, Wilhelm")
        self.assertFalse(shown.contains("TAG-Datei"))
        self.assertEqual(self.quit(again), 0)

    def test_open_catalogue_keeps_working_after_a_look_into_a_subdirectory(self):
        self.make_catalogue("B", ["Fontane, Theodor", "Kafka, Franz", "Mann, Thomas"])
        os.mkdir(self.path("SUB"))
        self.write_file(os.path.join("SUB", "NOTIZ.TXT"), "x")
        self.write_profile(workfile="B.BIB", card=0)
        tmux = self.start()
        self.wait_menu_bar(tmux)
        self.wait_author(tmux, "Fontane, Theodor")
        tmux.send("D")
        tmux.wait_for(DATEI_STATUS, row=25, timeout=5)
        tmux.send("V")
        picker = self.wait_picker(tmux, "/*.* ")
        self.assertTextAt(picker, "►SUB         ◄", 29, 7)
        tmux.send("Enter")
        tmux.wait_for("/SUB/*.* ", row=5, timeout=5)
        self.escape(tmux)
        self.wait_menu_bar(tmux)
        # The next card comes from the catalogue's own directory.
        tmux.send("NPage")
        self.wait_author(tmux, "Kafka, Franz")
        tmux.send("+")
        tmux.wait_for("*", row=MARK_ROW, col=MARK_COLUMN, timeout=5)
        self.assertEqual(self.read_file("B.MAR")[MARK_RECORD:MARK_RECORD + 2], b"\x01\x00")
        stamp = os.stat(self.path("B.BIB")).st_mtime_ns
        cards = self.read_file("B.BIB")
        time.sleep(0.02)  # so the write shows in the file's time
        tmux.send("F2")
        tmux.wait_for(lambda s: s.pc_colours(17, 4) == (0, 3), timeout=5)
        tmux.send("Escape")
        self.wait_menu_bar(tmux)
        tmux.wait_for(lambda s: os.stat(self.path("B.BIB")).st_mtime_ns != stamp, timeout=5)
        self.assertEqual(self.read_file("B.BIB"), cards)
        self.assertEqual(os.listdir(self.path("SUB")), ["NOTIZ.TXT"])
        # Laden still works where the user went.
        tmux.send("F3")
        self.wait_picker(tmux, "/SUB/*.BIB ")
        self.escape(tmux)
        self.wait_author(tmux, "Kafka, Franz")
        self.assertEqual(self.quit(tmux), 0)
        self.assertIn(b".WORKFILE:B.BIB\r\n.KARTE   :1\r\n", self.read_file("BUKIVA.PRO"))
        self.assertEqual(os.listdir(self.path("SUB")), ["NOTIZ.TXT"])

    def test_sixty_one_catalogues_page_and_esc_keeps_the_open_one(self):
        tmux = self.open_b()
        for i in range(59):
            self.write_file(f"F{100 + i}.BIB", b"")
        tmux.send("F3")
        page1 = self.wait_picker(tmux, "/*.BIB ")
        self.assertTextAt(page1, "└  PgDn ─", 15, 22)
        self.assertTextAt(page1, " F157.BIB", 55, 21)
        tmux.send("NPage")
        page2 = tmux.wait_for(" PgUp ", row=22, col=16, timeout=5)
        self.assertTextAt(page2, "►F158.BIB    ◄", 16, 7)
        self.assertNotIn("PgDn", page2.text(22))
        tmux.send("PPage")
        tmux.wait_for("  PgDn ", row=22, col=16, timeout=5)
        self.escape(tmux)
        back = self.wait_menu_bar(tmux)
        self.assertTextAt(back, "Kafka, Franz", 17, 4)
        self.assertEqual(self.quit(tmux), 0)
        self.assertIn(b".WORKFILE:B.BIB\r\n.KARTE   :1\r\n", self.read_file("BUKIVA.PRO"))

    def test_new_catalogue_then_abandoning_the_first_card(self):
        tmux = self.open_b()
        tmux.send("D")
        tmux.wait_for(DATEI_STATUS, row=25, timeout=5)
        tmux.send("N")
        tmux.wait_for("Name der neuen Datei", timeout=5)
        tmux.type("NEU")
        tmux.send("Enter")
        tmux.wait_for("A C H T U N G", timeout=5)
        tmux.send("Enter")
        tmux.wait_for(lambda s: not s.contains("A C H T U N G"), timeout=5)
        self.escape(tmux)
        tmux.wait_for("MAR-Datei falsch oder fehlerhaft. Keine Datei mehr im Speicher.",
                      timeout=5)
        tmux.send("Enter")
        back = self.wait_menu_bar(tmux)
        self.assertTextAt(back, " " * 50, 17, 4)
        self.assertEqual(self.read_file("NEU.TAG"), b"-1\r\n")
        self.assertFalse(os.path.exists(self.path("NEU.BIB")))
        self.assertEqual(self.quit(tmux), 0)
        self.assertIn(b".WORKFILE:\r\n", self.read_file("BUKIVA.PRO"))

    def test_delete_another_catalogue(self):
        tmux = self.open_b()
        tmux.send("D")
        tmux.wait_for(DATEI_STATUS, row=25, timeout=5)
        tmux.send("Down", "Down", "Down")
        tmux.wait_for("Datei auf dem Datenträger löschen", row=25, timeout=5)
        tmux.send("Enter")
        picker = self.wait_picker(tmux, "/*.BIB ")
        self.assertTextAt(picker, " B.BIB       ►C.BIB       ◄", 16, 7)
        tmux.send("Enter")
        tmux.wait_for(" Wollen Sie die Datei wirklich löschen ? ", timeout=5)
        tmux.send("J")
        self.wait_menu_bar(tmux)
        for ext in ("BIB", "TAG", "MAR"):
            self.assertFalse(os.path.exists(self.path("C." + ext)), ext)
            self.assertTrue(os.path.exists(self.path("B." + ext)), ext)
        self.assertEqual(self.quit(tmux), 0)

    def test_rename_with_a_typed_extension(self):
        tmux = self.open_b()
        tmux.send("D")
        tmux.wait_for(DATEI_STATUS, row=25, timeout=5)
        tmux.send("U")
        tmux.wait_for("Neuer Name der Datei", timeout=5)
        tmux.type("NEU.XYZ")
        tmux.send("Enter")
        self.wait_author(tmux, "Fontane, Theodor")
        self.assertEqual(sorted(n for n in os.listdir(self.dir) if n.startswith(("B.", "NEU."))),
                         ["NEU.BIB", "NEU.MAR", "NEU.TAG"])
        self.assertEqual(self.quit(tmux), 0)
        self.assertIn(b".WORKFILE:NEU.BIB\r\n.KARTE   :0\r\n", self.read_file("BUKIVA.PRO"))

    def test_info_window_figures(self):
        tmux = self.open_b()
        tmux.send("F10")
        shown = tmux.wait_for("Informationsservice: BUKIVA", row=9, col=26, timeout=5)
        fs = os.statvfs(self.dir)
        self.assertTextAt(shown, "Anzahl der Karteikarten......... :      2", 20, 11)
        # Figures too wide for column 2 start in column 1 of the window, with a shorter label.
        total = shown.text(13, 19, 43).strip().split(" : ")
        self.assertTrue(total[0].startswith("Max.Kartenanzahl auf Daten"), total)
        self.assertEqual(total[1], str(fs.f_blocks * fs.f_frsize // 1355))
        free = shown.text(14, 19, 43).strip().split(" : ")
        self.assertEqual(free[0], "Maximale Neueinträge (z.Z.).....")
        self.assertAlmostEqual(int(free[1]), fs.f_bavail * fs.f_frsize // 1355, delta=20000)
        self.assertTextAt(shown, "Maximaler Sollwert an Einträgen. : 200000", 20, 15)
        self.assertPcColours(shown, 18, 12, 15, 3, length=45)
        tmux.send("Space")
        back = tmux.wait_for(lambda s: not s.contains("Informationsservice"), timeout=5)
        self.assertTextAt(back, "Kafka, Franz", 17, 4)
        self.assertEqual(self.quit(tmux), 0)


if __name__ == "__main__":
    unittest.main()
