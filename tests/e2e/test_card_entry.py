"""Entering, editing, deleting and duplicating cards in a real terminal (tmux), with the bytes the
commands leave in the card, count and mark files."""

import unittest

from bukiva_case import CARD_SLOT, MENU_BAR, BukivaTestCase, profile_bytes
from card_slots import (card, card_shown, decode_cards, decode_marks, encode_slot,
                        mark_records)

KAFKA = card(author="Kafka, Franz", title="Der Proceß", subject="Roman")
CARDS = [
    card(author="Fontane, Theodor", title="Effi Briest", isbn="3-15-006961-0"),
    KAFKA,
    card(author="Mann, Thomas", title="Buddenbrooks", subtitle="Verfall einer Familie"),
]
EMPTY = [""] * 19
CARD_MENU = "Funktionen zum Editieren und Erfassen und Datensätzen"
DELETE_QUESTION = " Aktuelle Karte löschen ? "
NOTICE = ["               A C H T U N G", "",
          "In   der   neuen  Kartei  ist   keine  Karte",
          "enthalten. Sie müssen jetzt eine Karteikarte",
          "erfassen, um weiter arbeiten zu können.     "]
NO_RECORDS = "In der gewählten Datei befinden sich keine Datensätze !"


class CardCommands(BukivaTestCase):

    def open_catalogue(self, cards=CARDS, marks=(0, 0, 1), current=0):
        self.write_file("K.BIB", b"".join(encode_slot(c) for c in cards))
        self.write_file("K.TAG", f"{len(cards) - 1}\r\n")
        self.write_file("K.MAR", mark_records(marks))
        self.write_profile(workfile="K.BIB", card=current)
        tmux = self.start()
        self.wait_form(tmux, cards[current], marks[current])
        return tmux

    def wait_form(self, tmux, fields, mark=None, status=None):
        """Waits for the form to show the card with the menu bar back (and its status text)."""
        def shown(s):
            return (card_shown(s, fields, mark) and s.text(24) == MENU_BAR
                    and (status is None or s.text(25).rstrip() == status))
        shown.__name__ = f"card {fields[:2]!r} mark {mark} status {status!r}"
        screen = tmux.wait_for(shown, timeout=5)
        self.assertPcColours(screen, 17, 5, 0, 7, length=50)
        return screen

    def wait_editing(self, tmux, row, col=17, width=50):
        """Waits until the line editor runs on the field at (col, row): black on cyan."""
        def editing(s):
            return all(s.pc_colours(c, row) == (0, 3) for c in range(col, col + width))
        editing.__name__ = f"line editor at ({col},{row})"
        return tmux.wait_for(editing, timeout=5)

    def files(self):
        return self.read_file("K.BIB"), self.read_file("K.TAG"), self.read_file("K.MAR")

    def quit_and_read_profile(self, tmux):
        self.assertEqual(self.quit(tmux), 0)
        return self.read_file("BUKIVA.PRO")

    # --- new card ---------------------------------------------------------------------------

    def test_new_card_with_umlauts_is_appended(self):
        tmux = self.open_catalogue(current=1)
        tmux.send("IC")
        cleared = self.wait_editing(tmux, 4)
        self.assertTrue(card_shown(cleared, EMPTY))
        tmux.type("Müller#, Jürgen")  # "#" is not accepted
        tmux.send("Enter")
        self.wait_editing(tmux, 5)
        tmux.type("Über Größe & Maß")
        tmux.send("Enter", "Enter")  # Untertitel passed over, Esc in Reihe
        self.wait_editing(tmux, 7)
        tmux.send("Escape")

        new = ["Müller, Jürgen", "Über Größe & Maß", " ", " "] + [""] * 15
        shown = self.wait_form(tmux, new, mark=0, status=CARD_MENU)
        self.assertPcColours(shown, 10, 24, 0, 7, length=13)  # KARTEIKARTE preselected
        cards, count, marks = self.files()
        self.assertEqual(len(cards), 4 * CARD_SLOT)
        slot = cards[3 * CARD_SLOT:]
        self.assertEqual(slot[0:15], b"\x0eM\x81ller, J\x81rgen")
        self.assertEqual(slot[51:68], b"\x10\x9aber Gr\x94\xe1e & Ma\xe1")
        self.assertEqual(decode_cards(cards), CARDS + [new])
        self.assertEqual(count, b"3\r\n")
        self.assertEqual(decode_marks(marks), [0, 0, 1, 0])
        self.assertEqual(self.quit_and_read_profile(tmux), profile_bytes(workfile="K.BIB", card=3))

    def test_card_without_title_is_discarded(self):
        tmux = self.open_catalogue(current=1)
        before = self.files()
        cases = [
            ("Esc in Autor", ["IC"], [("text", "Nur ein Autor"), ("key", "Escape")]),
            ("Titel cleared", ["F4"], [("text", "Autor"), ("key", "Enter"), ("key", "C-y"),
                                       ("key", "Enter"), ("key", "Escape")]),
            ("Autor and Titel passed over", ["K", "N"],
             [("key", "Enter"), ("key", "Enter"), ("text", "Roman"), ("key", "Escape")]),
        ]
        for name, opening, keys in cases:
            with self.subTest(name):
                tmux.send(*opening)
                self.wait_editing(tmux, 4)
                for kind, value in keys:
                    tmux.type(value) if kind == "text" else tmux.send(value)
                self.wait_form(tmux, KAFKA, mark=0)
                self.assertEqual(self.files(), before)
        self.assertEqual(self.quit_and_read_profile(tmux), profile_bytes(workfile="K.BIB", card=1))

    # --- edit ---------------------------------------------------------------------------------

    def test_edit_in_insert_mode_and_esc_keeps_the_changes(self):
        tmux = self.open_catalogue(current=1)
        tmux.send("F2")
        self.wait_editing(tmux, 4)
        tmux.send("IC", "Enter")  # insert mode goes on into the next field
        self.wait_editing(tmux, 5)
        tmux.type("Neu: ")
        tmux.send("Escape")
        edited = list(KAFKA)
        edited[1] = "Neu: Der Proceß"
        self.wait_form(tmux, edited, mark=0, status=CARD_MENU)
        cards, count, marks = self.files()
        self.assertEqual(decode_cards(cards), [CARDS[0], edited, CARDS[2]])
        self.assertEqual((count, decode_marks(marks)), (b"2\r\n", [0, 0, 1]))
        self.assertEqual(self.quit_and_read_profile(tmux), profile_bytes(workfile="K.BIB", card=1))

    def test_profile_card_beyond_the_end_shows_the_last_card_to_edit(self):
        # The catalogue shrank since the profile was written: the card edited must be the one
        # on the screen, not an empty form written over the last card.
        self.write_file("K.BIB", b"".join(encode_slot(c) for c in CARDS))
        self.write_file("K.TAG", "2\r\n")
        self.write_file("K.MAR", mark_records((0, 0, 1)))
        self.write_profile(workfile="K.BIB", card=3)
        tmux = self.start()
        self.wait_form(tmux, CARDS[2], mark=1)
        before = self.files()
        tmux.send("F2")
        self.wait_editing(tmux, 4)
        tmux.send("Escape")
        self.wait_form(tmux, CARDS[2], mark=1, status=CARD_MENU)
        self.assertEqual(self.files(), before)
        self.assertEqual(self.quit_and_read_profile(tmux), profile_bytes(workfile="K.BIB", card=2))

    # --- delete -------------------------------------------------------------------------------

    def test_delete_first_of_three_moves_cards_and_marks_down(self):
        tmux = self.open_catalogue(current=0)
        before = self.files()
        tmux.send("DC")
        question = tmux.wait_for(DELETE_QUESTION, timeout=5)
        col, row = question.find(DELETE_QUESTION)
        self.assertPcColours(question, col, row, 15, 3, length=len(DELETE_QUESTION))
        tmux.send("N")
        self.wait_form(tmux, CARDS[0], mark=0, status=CARD_MENU)
        self.assertEqual(self.files(), before)

        tmux.send("F8")
        tmux.wait_for(DELETE_QUESTION, timeout=5)
        tmux.send("Enter")  # "Ja" is preselected
        shown = self.wait_form(tmux, CARDS[1], mark=0, status=CARD_MENU)
        self.assertPcColours(shown, 77, 25, 7, 0, length=4)
        self.assertEqual(shown.text(25, 77, 4), "    ")
        cards, count, marks = self.files()
        self.assertEqual(decode_cards(cards), [CARDS[1], CARDS[2], EMPTY])
        self.assertEqual(count, b"1\r\n")
        self.assertEqual(decode_marks(marks), [0, 1, 0])  # the mark went with its card

        tmux.send("PageDown")
        self.wait_form(tmux, CARDS[2], mark=1)
        self.assertEqual(self.quit_and_read_profile(tmux), profile_bytes(workfile="K.BIB", card=1))

    def delete_the_only_card(self):
        tmux = self.open_catalogue(cards=[KAFKA], marks=(1,), current=0)
        tmux.send("DC")
        tmux.wait_for(DELETE_QUESTION, timeout=5)
        tmux.send("J")
        notice = tmux.wait_for("A C H T U N G", timeout=5)
        col, row = notice.find(NOTICE[0])
        for i, line in enumerate(NOTICE):
            self.assertTextAt(notice, line, col, row + i)
        self.assertPcColours(notice, col, row + 2, 15, 3, length=len(NOTICE[2]))
        cards, count, marks = self.files()
        self.assertEqual((decode_cards(cards), count, decode_marks(marks)),
                         ([EMPTY], b"-1\r\n", [0]))
        tmux.send("Enter")
        editor = self.wait_editing(tmux, 4)
        self.assertTrue(card_shown(editor, EMPTY, mark=0))
        return tmux

    def test_delete_the_only_card_then_enter_a_new_first_card(self):
        tmux = self.delete_the_only_card()
        tmux.type("Neu, Anna")
        tmux.send("Enter")
        self.wait_editing(tmux, 5)
        tmux.type("Erste Karte")
        tmux.send("Escape")
        new = ["Neu, Anna", "Erste Karte"] + [""] * 17
        self.wait_form(tmux, new, mark=0, status=CARD_MENU)
        cards, count, marks = self.files()
        self.assertEqual((decode_cards(cards), count, decode_marks(marks)), ([new], b"0\r\n", [0]))
        self.assertEqual(self.quit_and_read_profile(tmux), profile_bytes(workfile="K.BIB", card=0))

    def test_delete_the_only_card_then_abandon_the_new_one(self):
        tmux = self.delete_the_only_card()
        tmux.send("Escape")
        tmux.wait_for(NO_RECORDS, timeout=5)
        tmux.send("Enter")
        self.wait_form(tmux, EMPTY, status=CARD_MENU)
        self.assertEqual(self.files()[1], b"-1\r\n")
        # The catalogue is closed: the profile names none.
        self.assertEqual(self.quit_and_read_profile(tmux), profile_bytes(workfile="", card=0))

    # --- duplicate ----------------------------------------------------------------------------

    def test_duplicate_the_last_card(self):
        tmux = self.open_catalogue(current=2)
        tmux.send("K")
        tmux.wait_for("Duplizieren", row=20, col=27, timeout=5)
        tmux.send("d")
        self.wait_form(tmux, CARDS[2], mark=0, status=CARD_MENU)
        cards, count, marks = self.files()
        self.assertEqual(len(cards), 4 * CARD_SLOT)
        self.assertEqual(cards[3 * CARD_SLOT:3 * CARD_SLOT + 552],
                         cards[2 * CARD_SLOT:2 * CARD_SLOT + 552])
        self.assertEqual(decode_cards(cards), CARDS + [CARDS[2]])
        self.assertEqual(count, b"3\r\n")
        self.assertEqual(decode_marks(marks), [0, 0, 1, 0])
        self.assertEqual(self.quit_and_read_profile(tmux), profile_bytes(workfile="K.BIB", card=3))


if __name__ == "__main__":
    unittest.main()
