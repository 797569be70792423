"""Two real programs on one catalogue, each in its own terminal (tmux): what one shows and the
other changes is never written over, and a lock held elsewhere can be waited out or left."""

import fcntl
import os
import unittest

from bukiva_case import MENU_BAR, BukivaTestCase
from card_slots import card, card_shown, decode_cards, encode_slot, mark_records

CARDS = [card(author=f"Autor {i:02}", title=f"Titel {i:02}") for i in range(11)]
CHANGED = "Die Karte wurde inzwischen von einem anderen Programm geändert."
WAITING = "Kartei wird von einem anderen Programm benutzt... (Esc bricht ab)"
DELETE_QUESTION = " Aktuelle Karte löschen ? "


class SharedCatalogue(BukivaTestCase):

    def setUp(self):
        super().setUp()
        self.write_file("K.BIB", b"".join(encode_slot(c) for c in CARDS))
        self.write_file("K.TAG", f"{len(CARDS) - 1}\r\n")
        self.write_file("K.MAR", mark_records([0] * len(CARDS)))

    def start_at(self, current):
        self.write_profile(workfile="K.BIB", card=current)
        tmux = self.start()
        self.wait_form(tmux, CARDS[current])
        return tmux

    def wait_form(self, tmux, fields):
        def shown(s):
            return card_shown(s, fields) and s.text(24) == MENU_BAR
        shown.__name__ = f"card {fields[0]!r} with the menu bar"
        return tmux.wait_for(shown, timeout=5)

    def delete_current(self, tmux):
        tmux.send("DC")
        tmux.wait_for(DELETE_QUESTION, timeout=5)
        tmux.send("J")

    def cards(self):
        count = int(self.read_file("K.TAG").split()[0])
        return decode_cards(self.read_file("K.BIB"))[:count + 1]

    def a_deletes_card_5_while_b_shows_card_10(self):
        a = self.start_at(5)
        b = self.start_at(10)
        self.delete_current(a)
        self.wait_form(a, CARDS[4])
        left = CARDS[:5] + CARDS[6:]
        self.assertEqual(self.cards(), left)
        return a, b, left

    def test_stale_edit_writes_nothing_and_says_so(self):
        a, b, left = self.a_deletes_card_5_while_b_shows_card_10()
        tmux = b
        tmux.send("F2")
        tmux.wait_for(CHANGED, timeout=5)
        tmux.send("Enter")
        # The current state: the card shown before is now the last one, in slot 9.
        self.wait_form(tmux, CARDS[10])
        self.assertEqual(self.cards(), left)
        # Now B edits what it sees, and F2 with Esc writes that card back as it is.
        tmux.send("F2")
        tmux.wait_for(lambda s: s.pc_colours(17, 4) == (0, 3), timeout=5)
        tmux.send("Escape")
        self.wait_form(tmux, CARDS[10])
        self.assertFalse(tmux.screen().contains(CHANGED))
        self.assertEqual(self.cards(), left)
        self.assertEqual(self.quit(a), 0)
        self.assertEqual(self.quit(b), 0)

    def test_delete_while_browsing_deletes_nothing_unseen(self):
        a, b, left = self.a_deletes_card_5_while_b_shows_card_10()
        self.delete_current(b)
        b.wait_for(CHANGED, timeout=5)
        b.send("Enter")
        self.wait_form(b, CARDS[10])
        self.assertEqual(self.cards(), left)
        # Deleting again deletes the card now shown; A goes on browsing what is there.
        self.delete_current(b)
        self.wait_form(b, CARDS[9])
        self.assertEqual(self.cards(), left[:-1])
        a.send("NPage")
        self.wait_form(a, CARDS[6])
        self.assertEqual(self.quit(a), 0)
        self.assertEqual(self.quit(b), 0)

    def test_esc_leaves_the_wait_for_a_lock_held_elsewhere(self):
        tmux = self.start_at(3)
        before = self.read_file("K.MAR")
        with open(self.path("K.BIB"), "r+b") as held:
            fcntl.lockf(held, fcntl.LOCK_EX)  # a record lock as another program holds it
            tmux.send("+")
            tmux.wait_for(WAITING, timeout=5)
            tmux.send("Escape")
            self.wait_form(tmux, CARDS[3])
            self.assertFalse(tmux.screen().contains(WAITING))
        self.assertEqual(self.read_file("K.MAR"), before)
        # Once the other program is done the command goes through.
        tmux.send("+")
        tmux.wait_for("*", row=4, col=3, timeout=5)
        self.assertEqual(self.read_file("K.MAR")[3 * 128:3 * 128 + 2], b"\x01\x00")
        self.assertEqual(self.quit(tmux), 0)


if __name__ == "__main__":
    unittest.main()
