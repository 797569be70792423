"""The terminals a Linux user has, end to end: pasted text that stays text (tmux's bracketed
paste), a default 80 x 24 window, windows too small for the page, NO_COLOR, and terminals or
standard streams the program cannot use."""

import fcntl
import os
import select
import struct
import subprocess
import termios
import time
import unittest

from bukiva_case import MENU_BAR, QUIT_QUESTION, BukivaTestCase
from card_slots import card, decode_cards, encode_slot, mark_records
from tmux_harness import Tmux

CARDS = [card(author="Fontane, Theodor", title="Effi Briest"),
         card(author="Kafka, Franz", title="Der Process")]
# A card's worth of lines; without paste marks "K", "l", "J" and "E" would run commands.
PASTE = ("Mann, Thomas\nBuddenbrooks\nVerfall einer Familie\nK\nl\nJa\nE\n"
         "Roman\tS. Fischer\nnoch eine Zeile, die nicht mehr passt")
PASTED_AUTHOR = "Mann, Thomas Buddenbrooks Verfall einer Familie K "
PATTERN = "▒" * 80
DELETE_QUESTION = " Aktuelle Karte löschen ? "


class TerminalKinds(BukivaTestCase):

    def setUp(self):
        super().setUp()
        self.write_file("X.BIB", b"".join(encode_slot(c) for c in CARDS))
        self.write_file("X.TAG", "1\r\n")
        self.write_file("X.MAR", mark_records([0, 0]))
        self.write_profile(workfile="X.BIB", card=0)

    def catalogue(self):
        return self.read_file("X.BIB"), self.read_file("X.TAG"), self.read_file("X.MAR")

    def all_files(self):
        return {name: self.read_file(name) for name in sorted(os.listdir(self.dir))}

    # --- pasted text ------------------------------------------------------------------------

    def test_paste_into_the_card_editor_fills_only_the_current_field(self):
        tmux = self.start()
        self.wait_menu_bar(tmux)
        tmux.send("K")
        tmux.wait_for("Die Daten der aktuellen Karteikarte nachbearbeiten", row=25, timeout=5)
        tmux.send("Enter")
        tmux.wait_for(lambda s: s.pc_colours(17, 4) == (0, 3), timeout=5)
        tmux.paste(PASTE)
        shown = tmux.wait_for(PASTED_AUTHOR, row=4, col=17, timeout=5)
        self.assertTextAt(shown, "Effi Briest", 17, 5)
        self.assertFalse(shown.contains(QUIT_QUESTION))
        # Still editing the author: Enter moves on to the title, Esc ends and stores the card.
        tmux.send("Enter")
        tmux.wait_for(lambda s: s.pc_colours(17, 5) == (0, 3), timeout=5)
        tmux.send("Escape")
        self.wait_menu_bar(tmux)
        cards = decode_cards(self.read_file("X.BIB"))
        self.assertEqual(len(cards), 2)
        self.assertEqual(cards[0][0], PASTED_AUTHOR)
        self.assertEqual(cards[0][1], "Effi Briest")
        self.assertEqual(cards[1][:2], ["Kafka, Franz", "Der Process"])
        self.assertEqual(self.read_file("X.TAG"), b"1\r\n")
        self.assertEqual(self.quit(tmux), 0)

    def test_paste_at_the_menu_bar_does_nothing(self):
        before = self.catalogue()
        tmux = self.start()
        self.wait_menu_bar(tmux)
        shown = tmux.screen()
        tmux.paste(PASTE)
        tmux.paste("E\nJ\n")
        # A key typed after the pastes shows that they were read, and did nothing.
        tmux.send("Right")
        moved = tmux.wait_for(" KARTEIKARTE ", row=24, col=10, timeout=5)
        self.assertPcColours(moved, 10, 24, 0, 7, length=13)
        self.assertFalse(moved.contains(QUIT_QUESTION))
        self.assertFalse(moved.contains(DELETE_QUESTION))
        for row in range(1, 24):
            self.assertEqual(moved.text(row), shown.text(row), f"row {row}")
        self.assertEqual(self.catalogue(), before)
        self.assertEqual(self.quit(tmux), 0)
        self.assertEqual(self.catalogue(), before)

    def test_paste_marks_on_while_running_and_off_at_suspend_and_end(self):
        """Read from a pseudo-terminal of our own, since tmux keeps the modes to itself."""
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8", LANG="C.UTF-8")
        program = subprocess.Popen([self.binary], cwd=self.dir, env=env, stdin=slave,
                                   stdout=slave, stderr=slave, start_new_session=True,
                                   preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.addCleanup(os.close, master)
        self.addCleanup(lambda: program.poll() is None and program.kill())
        output = bytearray()

        def read_until(done, timeout=5):
            deadline = time.monotonic() + timeout
            while not done() and time.monotonic() < deadline:
                if select.select([master], [], [], 0.05)[0]:
                    try:
                        output.extend(os.read(master, 65536))
                    except OSError:  # the program closed its side: wait for its end
                        time.sleep(0.05)
            self.assertTrue(done(), f"output so far: {bytes(output[-400:])!r}")

        on, off = b"\x1b[?2004h", b"\x1b[?2004l"
        read_until(lambda: on in output and "DATEI".encode() in output)
        # Ctrl+Z gives the terminal back before stopping; a session of its own (an orphaned
        # process group) is not stopped, so the program takes the terminal again at once.
        started = len(output)
        os.write(master, b"\x1a")
        read_until(lambda: output.find(off, started) >= 0
                   and output.find(on, output.find(off, started)) >= 0
                   and b"DATEI" in output[output.find(off, started):])
        os.write(master, b"E")
        read_until(lambda: b"beenden" in output)
        os.write(master, b"\r")
        read_until(lambda: program.poll() is not None and b"Mal..." in output)
        self.assertEqual(program.returncode, 0)
        self.assertGreater(output.rfind(off), output.rfind(on))

    # --- sizes ------------------------------------------------------------------------------

    def wait_page_from_row_2(self, tmux):
        return tmux.wait_for(lambda s: s.text(1) == PATTERN and s.text(23) == MENU_BAR
                             and s.text(24).strip() != "", timeout=5)

    def test_80_by_24_shows_page_rows_2_to_25(self):
        tmux = self.start(width=80, height=24)
        first = self.wait_page_from_row_2(tmux)
        self.assertTextAt(first, "Autor......: Fontane, Theodor", 4, 3)
        self.assertTextAt(first, "Dateioperationen", 1, 24)
        self.assertPcColours(first, 2, 23, 0, 7, length=7)  # DATEI selected
        # A pull-down and a question, one row higher than on the page.
        tmux.send("K")
        pulled = tmux.wait_for("Editieren    F2", timeout=5)
        self.assertEqual(pulled.find("Editieren    F2"), (27, 16))  # page row 17
        tmux.send("Escape")
        tmux.wait_for(lambda s: not s.contains("Editieren    F2"), timeout=5)
        tmux.send("F8")
        question = tmux.wait_for(DELETE_QUESTION, timeout=5)
        self.assertEqual(question.find(DELETE_QUESTION)[1], 10)
        tmux.send("N")
        tmux.wait_for(lambda s: not s.contains(DELETE_QUESTION), timeout=5)
        # Resized to 25 rows the whole page shows; back at 24 rows the first row is gone again.
        tmux.resize(80, 25)
        whole = tmux.wait_for(lambda s: s.text(24) == MENU_BAR and "BUKIVA 1.0" in s.text(1),
                              timeout=5)
        self.assertEqual(whole.text(2), PATTERN)
        tmux.resize(80, 24)
        again = self.wait_page_from_row_2(tmux)
        self.assertTextAt(again, "Autor......: Fontane, Theodor", 4, 3)
        self.assertEqual(self.quit_on_24_rows(tmux), 0)

    def quit_on_24_rows(self, tmux):
        tmux.send("E")
        tmux.wait_for(QUIT_QUESTION, row=10, col=24, timeout=5)
        tmux.send("Enter")
        return tmux.wait_exit(5)

    def test_notice_on_a_small_terminal_and_its_ways_out(self):
        before = self.all_files()
        for key in ("C-c", "Escape"):
            with self.subTest(key=key):
                tmux = self.start(width=60, height=20)
                tmux.wait_for("BUKIVA braucht 80 x 24 Zeichen, jetzt 60 x 20", row=1, col=1,
                              timeout=5)
                tmux.send(key)
                self.assertEqual(tmux.wait_exit(5), 128 + 15)  # as SIGTERM ends it
                self.assertTerminalGivenBack(tmux)
                self.assertEqual(self.all_files(), before)  # not even the profile written
                tmux.close()

    def test_small_terminal_grown_to_80_by_24_runs(self):
        tmux = self.start(width=60, height=20)
        tmux.wait_for("jetzt 60 x 20", row=1, timeout=5)
        tmux.resize(80, 24)
        self.wait_page_from_row_2(tmux)
        self.assertEqual(self.quit_on_24_rows(tmux), 0)

    # --- colours and unusable terminals -------------------------------------------------------

    def test_no_color_gives_the_monochrome_screen(self):
        # Monochrome cells use the terminal's own colours; the colour screen's pattern is cyan.
        for value, pattern_colours in (("1", (None, None)), ("", (3, 0))):
            with self.subTest(NO_COLOR=value):
                tmux = self.start(env={"NO_COLOR": value})
                screen = self.wait_menu_bar(tmux)
                self.assertEqual(screen.pc_colours(40, 2), pattern_colours)
                self.assertEqual(self.quit(tmux), 0)
                tmux.close()

    def test_unusable_terminals_are_refused_before_drawing(self):
        for term, message in (("dumb", 'bukiva: Terminal "dumb" kann den Cursor nicht setzen'),
                              ("xyz-unknown", 'bukiva: unbekanntes Terminal "xyz-unknown"')):
            with self.subTest(TERM=term):
                # tmux sets TERM for its panes, so the program is started through env.
                tmux = Tmux(["env", f"TERM={term}", self.binary], self.dir)
                self.addCleanup(tmux.close)
                tmux.start()
                self.assertEqual(tmux.wait_exit(5), 1)
                screen = tmux.screen()
                self.assertEqual(screen.text(1).rstrip(), message)
                self.assertEqual(screen.text(2).strip(), "")
                tmux.close()
        done = subprocess.run([self.binary], cwd=self.dir, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=10)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.decode(), "bukiva: braucht ein Terminal\n")
        self.assertEqual(sorted(os.listdir(self.dir)), ["BUKIVA.PRO", "X.BIB", "X.MAR", "X.TAG"])


if __name__ == "__main__":
    unittest.main()
