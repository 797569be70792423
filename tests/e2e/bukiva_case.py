"""What every end-to-end test of the catalogue program shares: a fresh working directory, the
program started in it under tmux, catalogue and profile fixtures, and PC-colour assertions."""

import glob
import os
import shutil
import tempfile
import unittest

from tmux_harness import Tmux, pc_to_ansi

HERE = os.path.dirname(os.path.abspath(__file__))

MENU_BAR = ("  DATEI   KARTEIKARTE   SUCHFUNKTIONEN   MARKIEREN   AUSDRUCKEN   SETUP   ENDE  ")
QUIT_QUESTION = ' Wollen Sie "BUKIVA" beenden ? '
FAREWELL = "bis zum nächsten Mal..."

CARD_SLOT = 1152
MARK_RECORD = 128


def bukiva_binary():
    """BUKIVA_BIN when ctest runs us; otherwise the newest bukiva in a build directory."""
    path = os.environ.get("BUKIVA_BIN")
    if path:
        return path
    found = glob.glob(os.path.join(HERE, "..", "..", "build*", "bukiva"))
    found = [f for f in found if os.access(f, os.X_OK)]
    return max(found, key=os.path.getmtime) if found else None


def profile_bytes(workfile="", card=0, menu=(0, 3), message=(15, 3), shadow=1):
    lines = ["BUKIVA 1.0   Profildatei",
             ".WORKFILE:" + workfile,
             ".KARTE   :" + str(card),
             ".MENUFORE:" + str(menu[0]),
             ".MENUBACK:" + str(menu[1]),
             ".MSGWFORE:" + str(message[0]),
             ".MSGWBACK:" + str(message[1]),
             ".SCHATTEN:" + str(shadow)]
    return "".join(line + "\r\n" for line in lines).encode("cp437")


class BukivaTestCase(unittest.TestCase):
    """Each test runs in its own empty directory (self.dir)."""

    def setUp(self):
        self.binary = bukiva_binary()
        if not self.binary or not os.access(self.binary, os.X_OK):
            self.skipTest("bukiva is not built (set BUKIVA_BIN)")
        self.dir = tempfile.mkdtemp(prefix="bukiva-e2e-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)

    # --- fixtures -----------------------------------------------------------------------------

    def path(self, name):
        return os.path.join(self.dir, name)

    def write_file(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data.encode("cp437") if isinstance(data, str) else data)

    def read_file(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def write_profile(self, **values):
        self.write_file("BUKIVA.PRO", profile_bytes(**values))

    def write_catalogue(self, base, cards=1, tag=None, files=("BIB", "TAG", "MAR")):
        """A catalogue of empty cards; `tag` replaces the count file's text, `files` picks
        which of the three files exist."""
        if "BIB" in files:
            self.write_file(base + ".BIB", bytes(CARD_SLOT * cards))
        if "MAR" in files:
            self.write_file(base + ".MAR", bytes(MARK_RECORD * cards))
        if "TAG" in files:
            self.write_file(base + ".TAG", tag if tag is not None else f"{cards - 1}\r\n")

    # --- the program --------------------------------------------------------------------------

    def start(self, env=None, width=80, height=25):
        tmux = Tmux([self.binary], self.dir, env=env, width=width, height=height)
        self.addCleanup(tmux.close)
        tmux.start()
        return tmux

    def wait_menu_bar(self, tmux, timeout=5):
        """Waits until the menu bar is drawn and a menu's status text is in row 25."""
        return tmux.wait_for(lambda s: s.text(24) == MENU_BAR and s.text(25).strip(),
                             timeout=timeout)

    def quit(self, tmux, timeout=5):
        """Ends the program through the quit question and returns its exit status."""
        tmux.send("E")
        tmux.wait_for(QUIT_QUESTION, row=11, col=24, timeout=timeout)
        tmux.send("Enter")
        return tmux.wait_exit(timeout)

    # --- assertions ---------------------------------------------------------------------------

    def assertPcColours(self, screen, col, row, fg, bg, length=1):
        """Cells col .. col + length - 1 of row show PC colours fg on bg."""
        want = (pc_to_ansi(fg), pc_to_ansi(bg))
        for c in range(col, col + length):
            got = screen.fg_bg(c, row)
            if got != want:
                self.fail(f"cell ({c},{row}) {screen.cell(c, row)!r}: ANSI {got}, wanted PC "
                          f"{fg} on {bg} = ANSI {want}\nrow {row}: |{screen.text(row)}|")

    def assertTextAt(self, screen, text, col, row):
        got = screen.text(row, col, len(text))
        if got != text:
            self.fail(f"at ({col},{row}) {got!r}, wanted {text!r}\nscreen:\n{screen.dump()}")

    def assertTerminalGivenBack(self, tmux):
        before, after = tmux.stty_state()
        self.assertIsNotNone(before)
        self.assertEqual(after, before, "stty -g after the program differs from before")
        modes = tmux.terminal_modes()
        self.assertEqual([name for name, on in modes.items() if on], [],
                         "terminal modes left switched on")
