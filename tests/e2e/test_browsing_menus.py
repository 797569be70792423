"""The bundled sample catalogue in a real terminal (tmux): the card shown at start, paging with
PgDn and PgUp and through the SUCHFUNKTIONEN pull-down, the mark keys, the mouse in the bar, and
the end with the profile naming catalogue and card."""

import os
import shutil
import unittest

from bukiva_case import QUIT_QUESTION, BukivaTestCase, bukiva_binary
from card_slots import (MARK_CELL, TITLE, BellCounter, card_shown, decode_cards, decode_marks,
                        with_card_number)

SAMPLE_FILES = ("BUKIVA.BIB", "BUKIVA.TAG", "BUKIVA.MAR", "BUKIVA.PRO")
STATUS = {1: "Dateioperationen", 3: "Funktionen zum Suchen nach Daten"}
HIGHLIGHT = {1: (2, " DATEI "), 3: (24, " SUCHFUNKTIONEN ")}


def sample_dir():
    sample = os.environ.get("BUKIVA_SAMPLE")
    if not sample and bukiva_binary():
        sample = os.path.join(os.path.dirname(bukiva_binary()), "sample")
    if sample and all(os.path.exists(os.path.join(sample, f)) for f in SAMPLE_FILES):
        return sample
    return None


class SampleCatalogue(BukivaTestCase):

    def setUp(self):
        super().setUp()
        sample = sample_dir()
        if not sample:
            self.skipTest("the sample catalogue is not built (target sample_data)")
        for name in SAMPLE_FILES:
            shutil.copy(os.path.join(sample, name), self.path(name))
        self.profile = self.read_file("BUKIVA.PRO")
        self.assertIn(b".WORKFILE:BUKIVA.BIB\r\n", self.profile)
        last = int(self.read_file("BUKIVA.TAG").split()[0])
        self.cards = decode_cards(self.read_file("BUKIVA.BIB"))[:last + 1]
        self.marks = decode_marks(self.read_file("BUKIVA.MAR"))
        self.assertGreaterEqual(len(self.cards), 20)

    def wait_card(self, tmux, k, menu=None):
        """Waits until card k of the sample is in the form (and the bar preselects menu)."""
        def shown(s):
            return (card_shown(s, self.cards[k], self.marks[k])
                    and (menu is None or s.text(25).rstrip() == STATUS[menu]))
        shown.__name__ = f"card {k} {self.cards[k][TITLE]!r}" + (f", menu {menu}" if menu else "")
        screen = tmux.wait_for(shown, timeout=5)
        if menu is not None:
            col, text = HIGHLIGHT[menu]
            self.assertTextAt(screen, text, col, 24)
            self.assertPcColours(screen, col, 24, 0, 7, length=len(text))
        return screen

    def quit_with_ja(self, tmux):
        tmux.send("E")
        tmux.wait_for(QUIT_QUESTION, row=11, col=24, timeout=5)
        tmux.send("J")
        return tmux.wait_exit(5)

    def test_current_card_at_start_then_pgup_beeps_and_pgdn_pages_on(self):
        tmux = self.start()
        bells = BellCounter(tmux, self.dir)
        screen = self.wait_card(tmux, 0, menu=1)
        # Field texts and the mark cell are black on light grey.
        author = self.cards[0][0]
        self.assertTrue(author)
        self.assertPcColours(screen, 17, 4, 0, 7, length=len(author))
        self.assertPcColours(screen, *MARK_CELL, 0, 7)

        tmux.send("PageUp")  # card 0: a beep and nothing else
        self.assertEqual(bells.wait_for(1), 1)
        self.wait_card(tmux, 0, menu=3)
        tmux.send("PageDown")
        self.wait_card(tmux, 1, menu=3)
        self.assertEqual(bells.count(), 1)

        self.assertEqual(self.quit_with_ja(tmux), 0)
        self.assertEqual(self.read_file("BUKIVA.PRO"), with_card_number(self.profile, 1))

    def test_pgdn_on_the_last_card_keeps_it(self):
        last = len(self.cards) - 1
        self.write_file("BUKIVA.PRO", with_card_number(self.profile, last))
        tmux = self.start()
        bells = BellCounter(tmux, self.dir)
        self.wait_card(tmux, last, menu=1)
        tmux.send("PageDown")
        self.assertEqual(bells.wait_for(1), 1)
        self.wait_card(tmux, last, menu=3)
        # The step back happened: one PgUp reaches the card before the last.
        tmux.send("PageUp")
        self.wait_card(tmux, last - 1, menu=3)
        self.assertEqual(bells.count(), 1)
        self.assertEqual(self.quit_with_ja(tmux), 0)
        self.assertEqual(self.read_file("BUKIVA.PRO"), with_card_number(self.profile, last - 1))

    def test_paging_through_the_pull_down_and_the_mark_keys(self):
        last = len(self.cards) - 1
        tmux = self.start()
        self.wait_card(tmux, 0, menu=1)
        steps = [("Z", last), ("u", last - 1), ("E", 0), ("V", 1)]
        for key, card in steps:
            with self.subTest(key=key):
                tmux.send("f")
                tmux.wait_for(" SUCHEN ", row=11, timeout=5)
                tmux.send(key)
                self.wait_card(tmux, card, menu=3)

        # "+" and "-" mark and unmark card 1 and keep SUCHFUNKTIONEN preselected.
        unmarked = self.marks[1] != 1
        tmux.send("+" if unmarked else "-")
        self.marks[1] = 1 if unmarked else 0
        self.wait_card(tmux, 1, menu=3)
        self.assertEqual(decode_marks(self.read_file("BUKIVA.MAR"))[1], self.marks[1])
        tmux.send("-" if unmarked else "+")
        self.marks[1] = 0 if unmarked else 1
        self.wait_card(tmux, 1, menu=3)
        self.assertEqual(decode_marks(self.read_file("BUKIVA.MAR"))[1], self.marks[1])

        # The mouse: a left click opens the selected menu, a right click closes it again.
        tmux.type("\x1b[<0;40;12M\x1b[<0;40;12m")
        tmux.wait_for("Vorwärts blättern  PgDn", row=18, col=44, timeout=5)
        tmux.type("\x1b[<2;40;12M\x1b[<2;40;12m")
        tmux.wait_for(lambda s: not s.contains(" SUCHEN ", row=11), timeout=5)
        self.wait_card(tmux, 1, menu=3)
        self.assertEqual(self.quit_with_ja(tmux), 0)
        self.assertEqual(self.read_file("BUKIVA.PRO"), with_card_number(self.profile, 1))


if __name__ == "__main__":
    unittest.main()
