"""`cmake --install` into a scratch DESTDIR, and the installed programs run from there: help from
share/bukiva in an empty directory, bukiva-install copying the files of share/bukiva."""

import os
import shutil
import subprocess
import tempfile
import unittest

from bukiva_case import MENU_BAR, BukivaTestCase, bukiva_binary
from tmux_harness import Tmux

NO_HELP = "Hilfedatei konnte nicht gefunden werden !"
SHARED = ["BUKIVA.BIB", "BUKIVA.DOC", "BUKIVA.HLP", "BUKIVA.MAR", "BUKIVA.PRO", "BUKIVA.TAG",
          "HINWEISE.TXT", "fibel"]
# What bukiva-install delivers from share/bukiva: the copy list without the program, which the
# installed system keeps in bin/ on the search path.
DELIVERED = {"fibel": "fibel", "HINWEISE.TXT": "hinweise.txt", "BUKIVA.BIB": "bukiva.bib",
             "BUKIVA.DOC": "bukiva.doc", "BUKIVA.HLP": "bukiva.hlp", "BUKIVA.MAR": "bukiva.mar",
             "BUKIVA.TAG": "bukiva.tag"}


def build_dir():
    build = os.environ.get("BUKIVA_BUILD")
    if not build and bukiva_binary():
        build = os.path.dirname(bukiva_binary())
    return build


class InstalledLayout(BukivaTestCase):
    """One install for the class, below /usr in a scratch DESTDIR."""

    @classmethod
    def setUpClass(cls):
        cls.root = None
        build = build_dir()
        if not build or not os.path.exists(os.path.join(build, "dist", "BUKIVA.DOC")):
            raise unittest.SkipTest("the build has no distribution files (build target bukiva_dist)")
        if not shutil.which("cmake"):
            raise unittest.SkipTest("cmake is not on the path")
        cls.root = tempfile.mkdtemp(prefix="bukiva-destdir-")
        result = subprocess.run(["cmake", "--install", build, "--prefix", "/usr"],
                                env=dict(os.environ, DESTDIR=cls.root),
                                capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            shutil.rmtree(cls.root, ignore_errors=True)
            raise AssertionError("cmake --install failed:\n" + result.stdout + result.stderr)
        cls.usr = os.path.join(cls.root, "usr")
        cls.share = os.path.join(cls.usr, "share", "bukiva")

    @classmethod
    def tearDownClass(cls):
        if cls.root:
            shutil.rmtree(cls.root, ignore_errors=True)

    def test_the_layout(self):
        bin_dir = os.path.join(self.usr, "bin")
        self.assertEqual(sorted(os.listdir(bin_dir)), ["bukiva", "bukiva-install"])
        for name in os.listdir(bin_dir):
            self.assertTrue(os.access(os.path.join(bin_dir, name), os.X_OK), name)
        self.assertEqual(sorted(os.listdir(self.share)), sorted(SHARED))
        self.assertTrue(os.access(os.path.join(self.share, "fibel"), os.X_OK))
        man = os.path.join(self.usr, "share", "man", "man1")
        self.assertEqual(sorted(os.listdir(man)), ["bukiva-install.1", "bukiva.1"])
        # The sample catalogue and help file are the build's own.
        build_sample = os.path.join(build_dir(), "sample")
        for name in ("BUKIVA.BIB", "BUKIVA.HLP"):
            with open(os.path.join(build_sample, name), "rb") as a, \
                    open(os.path.join(self.share, name), "rb") as b:
                self.assertTrue(a.read() == b.read(), name)

    def run_bukiva(self, binary, directory):
        tmux = Tmux([binary], directory)
        self.addCleanup(tmux.close)
        tmux.start()
        tmux.wait_for(lambda s: s.text(24) == MENU_BAR, timeout=5)
        return tmux

    def test_help_from_share_in_an_empty_directory(self):
        installed = os.path.join(self.usr, "bin", "bukiva")
        tmux = self.run_bukiva(installed, self.dir)
        tmux.send("F1")
        shown = tmux.wait_for(" Menü DATEI ", row=7, timeout=5)
        self.assertTextAt(shown, "Hier arbeiten Sie mit ganzen Karteien", 15, 8)
        tmux.send("Escape")
        tmux.wait_for(lambda s: not s.contains("Menü DATEI"), timeout=5)
        self.assertEqual(self.quit(tmux), 0)
        # Nothing was written to share/bukiva; the profile went to the working directory.
        self.assertEqual(sorted(os.listdir(self.share)), sorted(SHARED))
        self.assertTrue(os.path.exists(self.path("BUKIVA.PRO")))

        # A help file in the working directory comes first (any letter case).
        self.write_file("bukiva.hlp", " 0 1\r\nEigene Hilfe\r\nAus dem Arbeitsverzeichnis\r\n"
                                      " 9 9\r\n")
        tmux = self.run_bukiva(installed, self.dir)
        tmux.send("F1")
        shown = tmux.wait_for(" Eigene Hilfe ", row=7, timeout=5)
        self.assertTextAt(shown, "Aus dem Arbeitsverzeichnis", 15, 8)
        tmux.send("Escape")
        tmux.wait_for(lambda s: not s.contains("Eigene Hilfe"), timeout=5)
        self.assertEqual(self.quit(tmux), 0)

    def test_the_build_program_has_no_installed_help(self):
        tmux = self.run_bukiva(self.binary, self.dir)
        tmux.send("F1")
        tmux.wait_for(NO_HELP, timeout=5)
        tmux.send("Enter")
        tmux.wait_for(lambda s: not s.contains(NO_HELP), timeout=5)
        self.assertEqual(self.quit(tmux), 0)

    def test_bukiva_install_copies_from_share(self):
        target = self.path("meine bücher")
        tmux = Tmux([os.path.join(self.usr, "bin", "bukiva-install")], self.dir)
        self.addCleanup(tmux.close)
        tmux.start()
        tmux.wait_for("Pfad: ", row=21, col=3, timeout=5)
        tmux.type(target)
        tmux.send("Enter")
        done = tmux.wait_for("Installation beendet.", row=13, col=29, timeout=10)
        self.assertFalse(done.contains("Installation abgebrochen."))
        tmux.send("x")
        self.assertEqual(tmux.wait_exit(5), 0)
        self.assertTerminalGivenBack(tmux)
        self.assertEqual(sorted(os.listdir(target)), sorted(DELIVERED.values()))
        for source, name in DELIVERED.items():
            with open(os.path.join(self.share, source), "rb") as a, \
                    open(os.path.join(target, name), "rb") as b:
                self.assertTrue(a.read() == b.read(), f"{name} differs from {source}")
        self.assertTrue(os.access(os.path.join(target, "fibel"), os.X_OK))

        # The manual from the new directory through fibel, without a pager.
        result = subprocess.run([os.path.join(target, "fibel")], env=dict(os.environ, PAGER="cat"),
                                capture_output=True, timeout=10)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn(b"\r", result.stdout)
        self.assertGreater(len(result.stdout.decode("utf-8").splitlines()), 20)

        # The installed program in the new directory loads the sample catalogue through F3.
        work = self.run_bukiva(os.path.join(self.usr, "bin", "bukiva"), target)
        work.send("F3")
        work.wait_for("bukiva.bib", timeout=5)
        work.send("Enter")
        work.wait_for("Fontane, Theodor", row=4, timeout=5)
        self.assertEqual(self.quit(work), 0)


if __name__ == "__main__":
    unittest.main()
