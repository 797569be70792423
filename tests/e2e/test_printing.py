"""Printing in a real terminal (tmux) to a file and to a FIFO: the title list byte for byte with
its sheet change, the printer that is not ready, and a printer that fails in the middle of a
job (the FIFO's reader goes away) with the error window at the bottom of the screen."""

import os
import time
import unittest

from bukiva_case import MARK_RECORD, BukivaTestCase
from test_search_marking import card_slot

SHEET_CHANGE = "Legen Sie bitte ein neues Blatt ein !"
ERROR_TEXT = "FEHLER beim Zugriff auf den Drucker !"
ERROR_TITLE = "< Bitte beliebige Taste drücken >"
MENU_STATUS = "Druckfunktionen"


def cards(count):
    return [{"author": f"Müller {k}", "title": "Grüße aus Köln"} for k in range(count)]


class Printing(BukivaTestCase):

    def open_catalogue(self, count, printer):
        self.write_file("B.BIB", b"".join(card_slot(c) for c in cards(count)))
        self.write_file("B.TAG", f"{count - 1}\r\n")
        self.write_file("B.MAR", bytes(MARK_RECORD * count))
        self.write_profile(workfile="B.BIB")
        tmux = self.start(env={"BUKIVA_PRINTER": printer})
        self.wait_menu_bar(tmux)
        return tmux

    def choose(self, tmux, item):
        tmux.send("A")
        tmux.wait_for("Liste aller Titel", timeout=5)
        tmux.send(item)

    def wait_back_in_bar(self, tmux):
        return tmux.wait_for(lambda s: s.text(25).strip() == MENU_STATUS
                             and not s.contains(SHEET_CHANGE) and not s.contains(ERROR_TEXT),
                             timeout=5)

    def test_title_list_to_a_file(self):
        tmux = self.open_catalogue(62, self.path("PRN.TXT"))
        self.choose(tmux, "I")
        tmux.wait_for(SHEET_CHANGE, timeout=5)
        tmux.send("Escape")  # Esc does not cancel: the last title still comes
        time.sleep(0.1)
        self.wait_back_in_bar(tmux)
        heading = "Karteikarten-Titel\r\n" + "-" * 75 + "\r\n"
        titles = [f"Müller {k},Grüße aus Köln\r\n" for k in range(62)]
        want = heading + "".join(titles[:61]) + "\f\r\n" + heading + titles[61]
        self.assertEqual(self.read_file("PRN.TXT"), want.encode("cp437"))
        self.assertEqual(self.quit(tmux), 0)

    def test_printer_not_ready(self):
        tmux = self.open_catalogue(2, self.path("fehlt/PRN.TXT"))
        self.choose(tmux, "A")
        tmux.wait_for("Der Drucker ist nicht bereit !", timeout=5)
        tmux.send("Enter")
        self.wait_back_in_bar(tmux)
        self.assertFalse(os.path.exists(self.path("fehlt")))
        self.assertEqual(self.quit(tmux), 0)

    def test_reader_of_a_fifo_goes_away_in_the_middle_of_a_job(self):
        fifo = self.path("LP")
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        tmux = self.open_catalogue(6, fifo)
        before = tmux.screen()
        self.choose(tmux, "L")
        tmux.wait_for(SHEET_CHANGE, timeout=5)
        first_sheet = b""
        while True:
            try:
                chunk = os.read(reader, 65536)
            except BlockingIOError:
                break
            if not chunk:
                break
            first_sheet += chunk
        os.close(reader)
        self.assertIn(b"    Datensatz.....: 2\r\n", first_sheet)
        tmux.send("Enter")
        shot = tmux.wait_for(ERROR_TEXT, row=23, col=3, timeout=5)
        self.assertTextAt(shot, ERROR_TITLE, 24, 25)
        self.assertTextAt(shot, "╔", 1, 21)
        self.assertPcColours(shot, 1, 21, 0, 7, length=80)
        tmux.send("x")
        shot = self.wait_back_in_bar(tmux)
        self.assertEqual(shot.text(21), before.text(21))
        self.assertEqual(shot.text(23), before.text(23))
        self.assertEqual(self.quit(tmux), 0)


if __name__ == "__main__":
    unittest.main()
