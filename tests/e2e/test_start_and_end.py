"""Starting and ending the catalogue program in a real terminal (tmux)."""

import os
import signal
import unittest

from bukiva_case import FAREWELL, MENU_BAR, QUIT_QUESTION, BukivaTestCase, profile_bytes

FRAME_TOP = "┌" + "─" * 76 + "┐"
TAG_MISSING = "TAG-Datei falsch oder fehlerhaft. Keine Datei mehr im Speicher."


class FirstStart(BukivaTestCase):

    def test_main_screen_then_quit_writes_default_profile(self):
        tmux = self.start()
        screen = self.wait_menu_bar(tmux)

        self.assertEqual(screen.text(1), "  BUKIVA 1.0" + " " * 68)
        self.assertPcColours(screen, 1, 1, 0, 7, length=80)
        self.assertEqual(screen.text(2), "▒" * 80)
        self.assertPcColours(screen, 1, 2, 3, 0, length=80)
        self.assertTextAt(screen, FRAME_TOP, 2, 3)
        self.assertPcColours(screen, 2, 3, 0, 7, length=78)
        self.assertTextAt(screen, "│ Autor......:", 2, 4)
        self.assertTextAt(screen, "─" * 80, 1, 23)
        # DATEI is preselected: highlighted, its status text below.
        self.assertTextAt(screen, " DATEI ", 2, 24)
        self.assertPcColours(screen, 2, 24, 0, 7, length=7)
        self.assertPcColours(screen, 11, 24, 11, 0)  # hot letter K
        self.assertPcColours(screen, 12, 24, 15, 0)
        self.assertEqual(screen.text(25).rstrip(), "Dateioperationen")

        self.assertEqual(self.quit(tmux), 0)
        self.assertEqual(self.read_file("BUKIVA.PRO"), profile_bytes())
        self.assertTerminalGivenBack(tmux)
        # The user's own screen comes back with the farewell on a line of its own below
        # what was there; nothing of it is cleared.
        end = tmux.screen()
        rows = [end.text(row).rstrip() for row in range(1, 26)]
        self.assertIn(FAREWELL, rows)
        self.assertNotIn("BUKIVA 1.0", "".join(rows))


class QuitQuestion(BukivaTestCase):

    def test_question_layout_and_no_returns_to_menu_bar(self):
        tmux = self.start()
        self.wait_menu_bar(tmux)
        for answer in (["Right", "Enter"], ["N"]):
            with self.subTest(answer=answer):
                tmux.send("E")
                question = tmux.wait_for(QUIT_QUESTION, row=11, col=24, timeout=5)
                self.assertPcColours(question, 24, 11, 15, 3, length=len(QUIT_QUESTION))
                self.assertTextAt(question, " Ja ", 35, 13)
                self.assertPcColours(question, 35, 13, 0, 7, length=4)
                self.assertPcColours(question, 42, 13, 11, 3)  # hot letter N
                tmux.send(*answer)
                back = tmux.wait_for(lambda s: not s.contains(QUIT_QUESTION), timeout=5)
                back = tmux.wait_for("Ende von BUKIVA", row=25, timeout=5)
                self.assertTextAt(back, " ENDE ", 74, 24)
                self.assertPcColours(back, 74, 24, 0, 7, length=6)
                self.assertTextAt(back, "├" + "─" * 39 + "┬", 2, 11)
                self.assertFalse(tmux.exited())
        self.assertFalse(os.path.exists(self.path("BUKIVA.PRO")))
        self.assertEqual(self.quit(tmux), 0)

    def test_sigterm_during_question_gives_terminal_back(self):
        tmux = self.start()
        self.wait_menu_bar(tmux)
        tmux.send("E")
        tmux.wait_for(QUIT_QUESTION, row=11, col=24, timeout=5)
        tmux.kill(signal.SIGTERM)
        self.assertEqual(tmux.wait_exit(5), 128 + signal.SIGTERM)
        self.assertTerminalGivenBack(tmux)
        self.assertFalse(os.path.exists(self.path("BUKIVA.PRO")))


class ProfileCatalogue(BukivaTestCase):

    def test_damaged_count_file_is_reported_and_the_program_goes_on(self):
        self.write_catalogue("X", tag="abc\r\n")
        self.write_profile(workfile="X.BIB", card=0)
        tmux = self.start()
        box = tmux.wait_for(TAG_MISSING, row=12, col=9, timeout=5)
        self.assertEqual(box.text(24), MENU_BAR)
        tmux.send("Enter")
        self.wait_menu_bar(tmux)
        self.assertEqual(self.quit(tmux), 0)
        self.assertTerminalGivenBack(tmux)
        self.assertEqual(self.read_file("BUKIVA.PRO"), profile_bytes(workfile="", card=0))
        self.assertEqual(self.read_file("X.TAG"), b"abc\r\n")

    def test_missing_count_file_is_reported_and_catalogue_closed(self):
        self.write_catalogue("X", files=("BIB", "MAR"))
        self.write_profile(workfile="X.BIB", card=0)
        tmux = self.start()
        box = tmux.wait_for(TAG_MISSING, row=12, col=9, timeout=5)
        self.assertPcColours(box, 9, 12, 15, 3, length=len(TAG_MISSING))
        self.assertTextAt(box, " OK ", 38, 14)
        self.assertTextAt(box, "  BUKIVA 1.0", 1, 1)  # drawn over the main screen
        self.assertEqual(box.text(24), MENU_BAR)
        tmux.send("Enter")
        after = self.wait_menu_bar(tmux)
        self.assertTextAt(after, "│ ISBN.......:", 2, 12)
        self.assertEqual(self.quit(tmux), 0)
        self.assertEqual(self.read_file("BUKIVA.PRO"), profile_bytes(workfile="", card=0))


if __name__ == "__main__":
    unittest.main()
