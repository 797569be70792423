"""Help, colours, the menu shadow and the command shell in a real terminal (tmux)."""

import glob
import os
import shutil
import time
import unittest

from bukiva_case import BukivaTestCase, HERE, bukiva_binary, profile_bytes

BANNER = '[Geben Sie "EXIT" ein um das Shell zu verlassen]'
NO_HELP = "Hilfedatei konnte nicht gefunden werden !"


def help_file():
    """The help file the build made from data/help.txt."""
    sample = os.environ.get("BUKIVA_SAMPLE")
    if not sample and bukiva_binary():
        sample = os.path.join(os.path.dirname(bukiva_binary()), "sample")
    path = os.path.join(sample or "", "BUKIVA.HLP")
    return path if os.path.exists(path) else None


class HelpSetupShellCase(BukivaTestCase):

    def setUp(self):
        super().setUp()
        source = help_file()
        if not source:
            self.skipTest("BUKIVA.HLP is not built")
        shutil.copy(source, self.path("BUKIVA.HLP"))

    def assertHelpWindow(self, screen, title):
        """The help window's frame with the title centred in its top row, 15 on 3."""
        text = " " + title + " "
        col = 13 + (53 - len(text)) // 2
        self.assertTextAt(screen, "┌", 13, 7)
        self.assertTextAt(screen, text, col, 7)
        self.assertTextAt(screen, "└" + "─" * 51 + "┘", 13, 19)
        self.assertPcColours(screen, 13, 7, 15, 3, length=53)
        self.assertPcColours(screen, 15, 8, 15, 3, length=50)


class Help(HelpSetupShellCase):

    def test_f1_in_the_bar_and_in_a_pull_down(self):
        tmux = self.start()
        before = self.wait_menu_bar(tmux)
        # In the bar over DATEI: topic (0, 1).
        tmux.send("F1")
        shown = tmux.wait_for(" Menü DATEI ", row=7, timeout=5)
        self.assertHelpWindow(shown, "Menü DATEI")
        self.assertTextAt(shown, "Hier arbeiten Sie mit ganzen Karteien", 15, 8)
        tmux.send("x")  # ignored
        time.sleep(0.2)
        self.assertTrue(tmux.screen().contains(" Menü DATEI ", row=7))
        tmux.send("Space")
        back = tmux.wait_for(lambda s: not s.contains("Menü DATEI"), timeout=5)
        self.assertEqual(back.text(24), before.text(24))
        self.assertEqual(back.text(7), before.text(7))

        # In the KARTEIKARTE pull-down on its second item: topic (2, 2).
        tmux.send("K")
        tmux.wait_for("KARTEIKARTE", row=15, timeout=5)
        tmux.send("Down")
        tmux.wait_for("Eine neue Karte an das Ende", row=25, timeout=5)
        tmux.send("F1")
        shown = tmux.wait_for(" Neue Karte erfassen ", row=7, timeout=5)
        self.assertHelpWindow(shown, "Neue Karte erfassen")
        tmux.send("Escape")
        menu = tmux.wait_for(lambda s: not s.contains("Neue Karte erfassen"), timeout=5)
        self.assertTextAt(menu, "KARTEIKARTE", 29, 15)  # the pull-down is still open
        tmux.send("Escape")
        tmux.wait_for(lambda s: not s.contains("KARTEIKARTE", row=15), timeout=5)
        self.assertEqual(self.quit(tmux), 0)

    def test_missing_help_file_after_the_directory_changed(self):
        os.mkdir(self.path("leer"))
        tmux = self.start()
        self.wait_menu_bar(tmux)
        # DATEI, Verzeichnis: the file picker moves into "leer" and is left with Esc.
        tmux.send("D")
        tmux.wait_for("DATEI", row=8, timeout=5)
        tmux.send("V")
        tmux.wait_for(lambda s: s.contains("Directory"), timeout=5)
        for _ in range(8):
            shot = tmux.screen()
            if shot.contains("►leer"):
                break
            tmux.send("Right")
            # One step at a time: the next look must see this step's move.
            tmux.wait_for(lambda s, shot=shot: s.raw != shot.raw, timeout=5)
        tmux.wait_for("►leer", timeout=3)
        tmux.send("Enter")
        tmux.wait_for(lambda s: "leer" in s.text(5) and not s.contains("►leer"), timeout=5)
        tmux.send("Escape")
        self.wait_menu_bar(tmux)
        tmux.send("F1")
        shown = tmux.wait_for(NO_HELP, timeout=5)
        col, row = shown.find(NO_HELP)
        self.assertPcColours(shown, col, row, 15, 3, length=len(NO_HELP))
        self.assertFalse(shown.contains("┌", row=7, col=13) and shown.contains("┐", row=7, col=65))
        tmux.send("Enter")
        self.wait_menu_bar(tmux)
        self.assertEqual(self.quit(tmux), 0)
        # The profile goes back to the directory the program was started in.
        self.assertTrue(os.path.exists(os.path.join(self.dir, "BUKIVA.PRO")))
        self.assertFalse(os.path.exists(os.path.join(self.dir, "leer", "BUKIVA.PRO")))


class Setup(HelpSetupShellCase):

    def test_colours_from_the_palette_reach_the_profile(self):
        tmux = self.start()
        self.wait_menu_bar(tmux)
        # SETUP, Pop-up-Menü: foreground 0 -> 1, background 3 -> 4, take.
        tmux.send("S")
        tmux.wait_for("Pop-up-Men", row=14, timeout=5)
        tmux.send("P")
        palette = tmux.wait_for("◄Farbpalette►", row=9, col=35, timeout=5)
        self.assertTextAt(palette, "│ Vordergrund:  0 │", 59, 12)
        self.assertPcColours(palette, 26, 9, 15, 3, length=31)
        tmux.send("Right")
        tmux.wait_for("│ Vordergrund:  1 │", row=12, col=59, timeout=5)
        tmux.send("h", "Right")
        shown = tmux.wait_for("│ Hintergrund:  4 │", row=13, col=59, timeout=5)
        self.assertPcColours(shown, 59, 12, 1, 4, length=19)
        tmux.send("Down", "Enter")
        self.wait_menu_bar(tmux)
        # The SETUP pull-down now shows in the new menu colours.
        tmux.send("S")
        menu = tmux.wait_for("Pop-up-Men", row=14, timeout=5)
        self.assertPcColours(menu, 61, 13, 1, 4)
        tmux.send("Escape")
        tmux.wait_for(lambda s: not s.contains("Pop-up-Men"), timeout=5)

        # SETUP, Nachrichten: cancelled with E, nothing changes.
        tmux.send("S")
        tmux.wait_for("Pop-up-Men", row=14, timeout=5)
        tmux.send("N")
        tmux.wait_for("◄Farbpalette►", row=9, col=35, timeout=5)
        tmux.send("Left", "E")
        self.wait_menu_bar(tmux)
        self.assertEqual(self.quit(tmux), 0)
        self.assertEqual(self.read_file("BUKIVA.PRO"), profile_bytes(menu=(1, 4)))

    def test_shadow_switched_off(self):
        tmux = self.start()
        self.wait_menu_bar(tmux)
        tmux.send("S")
        menu = tmux.wait_for("Menüschatten √", row=16, col=62, timeout=5)
        self.assertPcColours(menu, 78, 12, 8, 0)  # the shadow: dark grey on black
        tmux.send("M")
        self.wait_menu_bar(tmux)
        tmux.send("S")
        menu = tmux.wait_for("Menüschatten  ", row=16, col=62, timeout=5)
        self.assertPcColours(menu, 78, 12, 0, 7)  # the card form's frame, as without menu
        tmux.send("Escape")
        tmux.wait_for(lambda s: not s.contains("Menüschatten"), timeout=5)
        self.assertEqual(self.quit(tmux), 0)
        self.assertEqual(self.read_file("BUKIVA.PRO"), profile_bytes(shadow=0))


class Shell(HelpSetupShellCase):

    def test_shell_banner_command_exit_and_screen_back(self):
        self.write_catalogue("KARTEI", cards=1)
        self.write_profile(workfile="KARTEI.BIB")
        tmux = self.start(env={"COMSPEC": "/bin/sh", "PS1": "$ ", "ENV": ""})
        before = self.wait_menu_bar(tmux)
        tmux.send("D")
        tmux.wait_for("DATEI", row=8, timeout=5)
        tmux.send("O")
        shell = tmux.wait_for(BANNER, row=1, col=16, timeout=5)
        self.assertPcColours(shell, 16, 1, 0, 7, length=len(BANNER))
        for row in range(3, 26):
            self.assertEqual(shell.text(row).strip(), "", f"row {row} not cleared")
        tmux.wait_for("$", row=2, col=1, timeout=5)
        tmux.type("touch NEU.BIB; echo fertig")
        tmux.send("Enter")
        tmux.wait_for("fertig", row=3, timeout=5)
        self.assertTrue(tmux.screen().contains(BANNER, row=1))
        tmux.type("exit")
        tmux.send("Enter")
        back = tmux.wait_for(lambda s: s.dump() == before.dump(), timeout=5)
        for row in range(1, 26):
            for col in (1, 2, 17, 40, 80):
                self.assertEqual(back.fg_bg(col, row), before.fg_bg(col, row), (col, row))
        self.assertEqual(tmux.display("#{cursor_flag}"), "0")
        self.assertTrue(os.path.exists(self.path("NEU.BIB")))
        self.assertEqual(self.quit(tmux), 0)
        self.assertTerminalGivenBack(tmux)

    def test_interpreter_that_cannot_start_gives_the_screen_back(self):
        tmux = self.start(env={"COMSPEC": "/no/such/shell"})
        before = self.wait_menu_bar(tmux)
        tmux.send("D")
        tmux.wait_for("DATEI", row=8, timeout=5)
        tmux.send("O")
        time.sleep(0.3)
        back = tmux.wait_for(lambda s: s.dump() == before.dump(), timeout=5)
        self.assertEqual(back.fg_bg(3, 24), before.fg_bg(3, 24))
        self.assertEqual(self.quit(tmux), 0)


if __name__ == "__main__":
    unittest.main()
