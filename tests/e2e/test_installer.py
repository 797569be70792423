"""The installer run from the distribution directory, and the catalogue program in what it made."""

import os
import shutil
import tempfile
import unittest

from bukiva_case import MENU_BAR, BukivaTestCase, HERE, bukiva_binary
from tmux_harness import Tmux

CLOSING = "Installation beendet."
ABORT = "Installation abgebrochen."
# What the distribution holds under which name, and the name each file gets in the target.
DELIVERED = {"fibel": "fibel", "HINWEISE.TXT": "hinweise.txt", "BUKIVA.BIB": "bukiva.bib",
             "BUKIVA.DOC": "bukiva.doc", "bukiva": "bukiva", "BUKIVA.HLP": "bukiva.hlp",
             "BUKIVA.MAR": "bukiva.mar", "BUKIVA.TAG": "bukiva.tag"}


def dist_dir():
    build = os.environ.get("BUKIVA_BUILD")
    if not build and bukiva_binary():
        build = os.path.dirname(bukiva_binary())
    path = os.path.join(build or HERE, "dist")
    return path if os.path.exists(os.path.join(path, "install")) else None


class InstallerCase(BukivaTestCase):

    def setUp(self):
        super().setUp()
        self.dist = dist_dir()
        if not self.dist:
            self.skipTest("the distribution directory is not built")

    def run_install(self, target):
        """Starts install from the distribution directory and enters the target path."""
        tmux = Tmux([os.path.join(self.dist, "install")], self.dist)
        self.addCleanup(tmux.close)
        tmux.start()
        welcome = tmux.wait_for("Pfad: ", row=21, col=3, timeout=5)
        self.assertTextAt(welcome, "BUKIVA Installationsprogramm", 25, 3)
        self.assertPcColours(welcome, 1, 1, 15, 1, length=80)
        tmux.type(target)
        tmux.send("Enter")
        return tmux


class Install(InstallerCase):

    def test_install_then_work_in_the_new_directory(self):
        # Blanks, an umlaut and shell syntax: the path is used as typed, never run.
        target = os.path.join(self.dir, "Bücher $(touch geknackt); ls")
        tmux = self.run_install(target)
        copying = tmux.wait_for("Kopiere Dateien:", row=19, col=32, timeout=5)
        self.assertTextAt(copying, "┌" + "─" * 36 + "┐", 21, 12)
        self.assertIn(" -> ", copying.text(21))
        done = tmux.wait_for(CLOSING, row=13, col=29, timeout=5)
        self.assertTextAt(done, "Das Programm  können Sie  nun durch Eingabe von BUKIVA starten.",
                          9, 15)
        self.assertTextAt(done, "Mit einer <Taste> bestätigen...", 24, 19)
        tmux.send("x")
        self.assertEqual(tmux.wait_exit(5), 0)
        self.assertTerminalGivenBack(tmux)

        self.assertEqual(sorted(os.listdir(target)), sorted(DELIVERED.values()))
        for source, name in DELIVERED.items():
            with open(os.path.join(self.dist, source), "rb") as a, \
                    open(os.path.join(target, name), "rb") as b:
                self.assertTrue(a.read() == b.read(), f"{name} differs from {source}")
        for name in ("bukiva", "fibel"):
            self.assertTrue(os.access(os.path.join(target, name), os.X_OK), name)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "geknackt")))
        self.assertFalse(os.path.exists(os.path.join(self.dist, "geknackt")))

        # The installed program: the sample catalogue through F3, and its help.
        work = Tmux([os.path.join(target, "bukiva")], target)
        self.addCleanup(work.close)
        work.start()
        work.wait_for(lambda s: s.text(24) == MENU_BAR, timeout=5)
        work.send("F3")
        work.wait_for("bukiva.bib", timeout=5)
        work.send("Enter")
        card = work.wait_for("Fontane, Theodor", row=4, timeout=5)
        self.assertTextAt(card, "Effi Briest", 17, 5)
        work.send("F1")
        work.wait_for(" Menü DATEI ", row=7, timeout=5)
        work.send("Escape")
        work.wait_for(lambda s: not s.contains("Menü DATEI"), timeout=5)
        self.assertEqual(self.quit(work), 0)


class Abort(InstallerCase):

    def test_target_under_a_read_only_directory(self):
        if os.geteuid() == 0:
            parent = "/proc"  # read-only even for root
        else:
            parent = self.path("schreibgeschuetzt")
            os.mkdir(parent, 0o555)
            self.addCleanup(os.chmod, parent, 0o755)
        target = os.path.join(parent, "bukiva-e2e-ziel")
        tmux = self.run_install(target)
        shot = tmux.wait_for(ABORT, row=13, col=27, timeout=5)
        self.assertTextAt(shot, "Wahrscheinlich konnte eine Datei nicht gefunden werden.", 12, 15)
        self.assertTextAt(shot, "Mit einer <Taste> bestätigen...", 12, 19)
        self.assertFalse(shot.contains(CLOSING))
        tmux.send("Enter")
        self.assertEqual(tmux.wait_exit(5), 0)
        self.assertTerminalGivenBack(tmux)
        self.assertFalse(os.path.exists(target))

    def test_on_80_by_24_the_top_frame_line_is_left_out(self):
        tmux = Tmux([os.path.join(self.dist, "install")], self.dist, width=80, height=24)
        self.addCleanup(tmux.close)
        tmux.start()
        welcome = tmux.wait_for("Pfad: ", row=20, col=3, timeout=5)
        self.assertTextAt(welcome, "BUKIVA Installationsprogramm", 25, 2)
        self.assertEqual(welcome.text(1), "║" + " " * 78 + "║")
        self.assertEqual(welcome.text(24), "╚" + "═" * 78 + "╝")


if __name__ == "__main__":
    unittest.main()
