"""Typed UTF-8 characters in a real terminal (tmux): letters above 127 share their PC codes with
command keys and mouse events (é moves left, Æ is Alt+E, à the left button, ┬ F8), yet they
never act as one; in a card field they are characters."""

import unittest

from bukiva_case import MENU_BAR, QUIT_QUESTION, BukivaTestCase
from card_slots import AUTHOR, card, decode_slot, encode_slot, mark_records

CARDS = [card(author="Fontane, Theodor", title="Effi Briest"),
         card(author="Mann, Thomas", title="Buddenbrooks")]
KARTEIKARTE_STATUS = "Funktionen zum Editieren und Erfassen und Datensätzen"


class TypedCharacters(BukivaTestCase):

    def setUp(self):
        super().setUp()
        self.write_file("X.BIB", b"".join(encode_slot(c) for c in CARDS))
        self.write_file("X.TAG", "1\r\n")
        self.write_file("X.MAR", mark_records([0, 0]))
        self.write_profile(workfile="X.BIB")

    def test_letters_above_127_are_no_keys(self):
        tmux = self.start()
        self.wait_menu_bar(tmux)
        tmux.wait_for("Fontane, Theodor", row=4, col=17, timeout=5)
        # At the menu bar: é and à would move it, Æ ask to quit, ┬ then à delete the card.
        # Right afterwards must land on KARTEIKARTE, one to the right of DATEI.
        tmux.type("éÆà┬àÇå")
        tmux.send("Right")
        screen = tmux.wait_for(KARTEIKARTE_STATUS, row=25, timeout=5)
        self.assertFalse(screen.contains(QUIT_QUESTION))
        self.assertFalse(screen.contains("Aktuelle Karte löschen"))
        self.assertTextAt(screen, "Fontane, Theodor", 17, 4)
        # At the quit question à (the left button, "Ja") answers nothing.
        tmux.send("E")
        tmux.wait_for(QUIT_QUESTION, row=11, col=24, timeout=5)
        tmux.type("àé")
        tmux.send("N")
        tmux.wait_for(lambda s: not s.contains(QUIT_QUESTION) and s.text(24) == MENU_BAR,
                      timeout=5)
        # In the author field: the German letters are taken, the others refused.
        tmux.send("F2")
        tmux.send("C-y")
        tmux.type("Wäßéàöü")
        tmux.send("Escape")
        tmux.wait_for("Wäßöü", row=4, col=17, timeout=5)
        self.assertEqual(self.quit(tmux), 0)
        data = self.read_file("X.BIB")
        self.assertEqual(len(data), 2 * 1152)
        self.assertEqual(decode_slot(data[:1152])[AUTHOR], "Wäßöü")
        self.assertEqual(decode_slot(data[1152:])[AUTHOR], "Mann, Thomas")
        self.assertEqual(self.read_file("X.TAG"), b"1\r\n")


if __name__ == "__main__":
    unittest.main()
