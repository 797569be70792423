"""Signals and terminal size, end to end: SIGTERM, SIGINT and a terminal closed under the
program (SIGHUP) give the terminal back where there still is one and leave every catalogue file
as it was; a terminal shrunk to 40 x 10 and grown back while a dialog is open loses nothing."""

import os
import signal
import time
import unittest

from bukiva_case import MENU_BAR, QUIT_QUESTION, BukivaTestCase
from card_slots import card, encode_slot, mark_records

CARDS = [card(author="Fontane, Theodor", title="Effi Briest"),
         card(author="Kafka, Franz", title="Der Process")]
DELETE_QUESTION = " Aktuelle Karte löschen ? "


class SignalsAndResize(BukivaTestCase):

    def setUp(self):
        super().setUp()
        self.write_file("X.BIB", b"".join(encode_slot(c) for c in CARDS))
        self.write_file("X.TAG", "1\r\n")
        self.write_file("X.MAR", mark_records([1, 0]))
        self.write_profile(workfile="X.BIB", card=1)
        self.before = self.files()

    def files(self):
        return {name: self.read_file(name) for name in sorted(os.listdir(self.dir))}

    def start_on_card(self):
        tmux = self.start()
        tmux.wait_for("Kafka, Franz", row=4, col=17, timeout=5)
        self.wait_menu_bar(tmux)
        return tmux

    def open_card_editor(self, tmux):
        tmux.send("K")
        tmux.wait_for("Die Daten der aktuellen Karteikarte nachbearbeiten", row=25, timeout=5)
        tmux.send("Enter")
        tmux.wait_for(lambda s: not s.contains("KARTEIKARTE", row=15), timeout=5)

    def open_delete_question(self, tmux):
        tmux.send("F8")
        tmux.wait_for(DELETE_QUESTION, timeout=5)

    def test_sigterm_and_sigint_give_the_terminal_back_and_keep_the_files(self):
        # (signal, what is open when it arrives)
        for sig, open_what in ((signal.SIGTERM, None), (signal.SIGINT, self.open_card_editor),
                               (signal.SIGTERM, self.open_delete_question)):
            with self.subTest(signal=sig.name, open=getattr(open_what, "__name__", "menu bar")):
                tmux = self.start_on_card()
                if open_what:
                    open_what(tmux)
                tmux.kill(sig)
                self.assertEqual(tmux.wait_exit(5), 128 + sig)
                self.assertTerminalGivenBack(tmux)
                self.assertEqual(self.files(), self.before)
                tmux.close()

    def test_terminal_closed_under_the_program(self):
        for open_what in (None, self.open_delete_question):
            with self.subTest(open=getattr(open_what, "__name__", "menu bar")):
                tmux = self.start_on_card()
                if open_what:
                    open_what(tmux)
                pid = tmux.pid()
                tmux.close()  # the server and its pane go: the program gets SIGHUP
                deadline = time.monotonic() + 5
                while running(pid):
                    self.assertLess(time.monotonic(), deadline, "still running after hang-up")
                    time.sleep(0.05)
                self.assertEqual(self.files(), self.before)

    def test_shrunk_to_40_by_10_and_back_while_a_dialog_is_open(self):
        tmux = self.start_on_card()
        self.open_delete_question(tmux)
        question = tmux.screen()
        tmux._tmux("resize-window", "-t", "0", "-x", "40", "-y", "10")
        tmux.wait_for("BUKIVA braucht 80 x 24, jetzt 40 x 10", row=1, timeout=5)
        tmux.send("J")  # keys while the page cannot be seen count for nothing
        time.sleep(0.2)
        self.assertFalse(tmux.exited())
        tmux._tmux("resize-window", "-t", "0", "-x", "80", "-y", "25")
        back = tmux.wait_for(DELETE_QUESTION, timeout=5)
        for row in range(1, 26):
            self.assertEqual(back.text(row), question.text(row), f"row {row} after the resize")
        self.assertEqual(self.files(), self.before)
        tmux.send("N")
        tmux.wait_for(lambda s: not s.contains(DELETE_QUESTION), timeout=5)
        self.assertEqual(self.quit(tmux), 0)
        after = self.files()
        self.assertEqual({k: v for k, v in after.items() if k != "BUKIVA.PRO"},
                         {k: v for k, v in self.before.items() if k != "BUKIVA.PRO"})


def running(pid):
    """True while the process exists and is not a zombie."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return False


if __name__ == "__main__":
    unittest.main()
