"""Searching and marking in a real terminal (tmux): hits presented in turn, marks set by word,
paging from mark to mark, and the export of the marked cards."""

import os
import time
import unittest

from bukiva_case import CARD_SLOT, MARK_RECORD, BukivaTestCase

# Offset and maximum of the fields used here, as laid out in a card slot.
FIELDS = {"author": (0, 50), "title": (51, 50), "subtitle": (102, 50), "subject": (204, 50)}
CARDS = [
    {"author": "Fontane, Theodor", "title": "Effi Briest", "subject": "Roman"},
    {"author": "Kafka, Franz", "title": "Der Process", "subtitle": "Roman"},
    {"author": "Fontane, Theodor", "title": "Der Stechlin", "subject": "Roman"},
    {"author": "Mann, Thomas", "title": "Buddenbrooks", "subtitle": "Verfall einer Familie"},
]
MENU_STATUS = {3: "Funktionen zum Suchen nach Daten", 4: "Funktionen zum Filtern von Daten"}
CHOICE_ROW = " " * 25 + " WEITERSUCHEN      ABBRECHEN" + " " * 27
END_OF_SEARCH = "Keine Karte (mehr) gefunden!"


def card_slot(card):
    slot = bytearray(CARD_SLOT)
    for name, text in card.items():
        offset, maximum = FIELDS[name]
        data = text.encode("cp437")[:maximum]
        slot[offset] = len(data)
        slot[offset + 1:offset + 1 + len(data)] = data
    return bytes(slot)


def mark_records(marks):
    return b"".join(bytes([m]) + bytes(MARK_RECORD - 1) for m in marks)


class SearchAndMarking(BukivaTestCase):

    def open_catalogue(self, card=0, marks=(0, 0, 0, 0)):
        self.write_file("B.BIB", b"".join(card_slot(c) for c in CARDS))
        self.write_file("B.TAG", f"{len(CARDS) - 1}\r\n")
        self.write_file("B.MAR", mark_records(marks))
        self.write_profile(workfile="B.BIB", card=card)
        tmux = self.start()
        self.wait_menu_bar(tmux)
        return tmux

    def wait_bar_with(self, tmux, menu):
        """Back in the menu bar with the given menu preselected and nothing over the form."""
        return tmux.wait_for(lambda s: s.text(25).rstrip() == MENU_STATUS[menu]
                             and not s.contains("Suchbegriff:"), timeout=5)

    def wait_title(self, tmux, title, row25=None):
        def shown(s):
            return s.text(5, 17, len(title)) == title and (row25 is None or s.text(25) == row25)
        return tmux.wait_for(shown, timeout=5)

    def wait_file(self, name, timeout=5):
        deadline = time.monotonic() + timeout
        while not os.path.exists(self.path(name)):
            self.assertLess(time.monotonic(), deadline, f"{name} was not written")
            time.sleep(0.05)

    def search_author(self, tmux, word):
        tmux.send("F")
        tmux.wait_for("nach Autor", timeout=5)
        tmux.send("A")
        tmux.wait_for("Suchbegriff:", row=11, col=34, timeout=5)
        tmux.type(word)
        tmux.send("Enter")

    def test_two_hits_then_the_end_message(self):
        tmux = self.open_catalogue(card=3)
        self.search_author(tmux, "Fontane")
        hit = self.wait_title(tmux, "Effi Briest", CHOICE_ROW)
        self.assertTextAt(hit, "Fontane, Theodor", 17, 4)
        self.assertPcColours(hit, 17, 4, 15, 0, length=16)
        self.assertPcColours(hit, 26, 25, 0, 7, length=14)
        self.assertPcColours(hit, 45, 25, 11, 0)
        tmux.send("W")
        hit = self.wait_title(tmux, "Der Stechlin", CHOICE_ROW)
        self.assertPcColours(hit, 17, 4, 15, 0, length=16)
        tmux.send("Enter")
        tmux.wait_for(END_OF_SEARCH, timeout=5)
        tmux.send("Enter")
        back = self.wait_bar_with(tmux, 3)
        self.assertTextAt(back, "Der Stechlin", 17, 5)
        self.assertEqual(self.quit(tmux), 0)
        self.assertIn(b".KARTE   :2\r\n", self.read_file("BUKIVA.PRO"))

    def test_cancel_at_the_first_hit(self):
        tmux = self.open_catalogue(card=3)
        self.search_author(tmux, "Fontane")
        self.wait_title(tmux, "Effi Briest", CHOICE_ROW)
        tmux.send("A")
        back = self.wait_bar_with(tmux, 3)
        self.assertFalse(back.contains(END_OF_SEARCH))
        self.assertTextAt(back, "Effi Briest", 17, 5)
        self.assertPcColours(back, 17, 4, 15, 0, length=16)  # the hit stays highlighted
        self.assertEqual(self.quit(tmux), 0)
        self.assertIn(b".KARTE   :0\r\n", self.read_file("BUKIVA.PRO"))

    def mark_by_word(self, tmux, item_key, word):
        tmux.send("M")
        tmux.wait_for("nach Autor      markieren", timeout=5)
        tmux.send(item_key)
        tmux.wait_for("Suchbegriff:", row=11, col=34, timeout=5)
        tmux.type(word)
        tmux.send("Enter")
        return self.wait_bar_with(tmux, 4)

    def test_marking_by_word_twice_marks_the_union(self):
        tmux = self.open_catalogue(card=1)
        screen = self.mark_by_word(tmux, "C", "Fontane")
        self.assertTextAt(screen, " ", 3, 4)  # Kafka is not marked yet
        screen = self.mark_by_word(tmux, "T", "Process")
        self.assertTextAt(screen, "*", 3, 4)
        self.assertEqual(self.read_file("B.MAR"), mark_records([1, 1, 1, 0]))
        self.assertEqual(self.quit(tmux), 0)

    def marked_command(self, tmux, item_key):
        tmux.send("M")
        tmux.wait_for("nach Autor      markieren", timeout=5)
        tmux.send(item_key)

    def test_next_and_previous_marked_end_differently(self):
        tmux = self.open_catalogue(card=1, marks=(0, 0, 1, 0))
        self.marked_command(tmux, "N")
        self.wait_title(tmux, "Der Stechlin")
        self.assertTextAt(self.wait_bar_with(tmux, 4), "*", 3, 4)
        self.marked_command(tmux, "N")
        tmux.wait_for("Keine weitere Karte markiert.", timeout=5)
        tmux.send("Enter")
        self.wait_bar_with(tmux, 4)
        self.marked_command(tmux, "V")
        tmux.wait_for("Keine Karte gefunden.", timeout=5)
        tmux.send("Enter")
        back = self.wait_bar_with(tmux, 4)
        self.assertTextAt(back, "Der Stechlin", 17, 5)
        self.assertEqual(self.quit(tmux), 0)

    def test_export_to_auswahl_txt(self):
        tmux = self.open_catalogue(card=0, marks=(0, 1, 1, 0))
        source = self.read_file("B.BIB")
        tmux.send("M")
        tmux.wait_for("markierte -> datei", timeout=5)
        tmux.send("End", "Enter")
        tmux.wait_for("Name der neuen Datei", row=11, col=31, timeout=5)
        tmux.type("AUSWAHL.TXT")
        tmux.send("Enter")
        self.wait_file("AUSWAHL.TAG")
        self.wait_bar_with(tmux, 4)
        self.assertEqual(self.read_file("AUSWAHL.BIB"),
                         source[CARD_SLOT:2 * CARD_SLOT] + source[2 * CARD_SLOT:3 * CARD_SLOT])
        self.assertEqual(self.read_file("AUSWAHL.MAR"), mark_records([1, 1]))
        self.assertEqual(self.read_file("AUSWAHL.TAG"), b"1\r\n")
        self.assertEqual(self.read_file("B.BIB"), source)
        self.assertEqual(self.quit(tmux), 0)
        self.assertIn(b".WORKFILE:B.BIB\r\n", self.read_file("BUKIVA.PRO"))


if __name__ == "__main__":
    unittest.main()
