"""The tmux harness itself, checked against small shell stand-ins."""

import shutil
import signal
import tempfile
import unittest

from tmux_harness import Tmux, ansi_to_pc, parse_capture, pc_to_ansi


class ParseCapture(unittest.TestCase):

    def test_colour_codes(self):
        cases = [
            ("\x1b[30m\x1b[47mA", (0, 7)),
            ("\x1b[30;47mA", (0, 7)),
            ("\x1b[97m\x1b[104mA", (15, 12)),
            ("\x1b[38;5;12m\x1b[48;5;3mA", (12, 3)),
            ("\x1b[31;42m\x1b[7mA", (2, 1)),            # reverse swaps
            ("\x1b[31;42m\x1b[0mA", (None, None)),
            ("\x1b[31;42m\x1b[39mA", (None, 2)),
            ("\x1b[1;31;42mA", (1, 2)),                # bold keeps the colour
            ("\x1b[38;2;1;2;3;44mA", ((1, 2, 3), 4)),
        ]
        for text, want in cases:
            with self.subTest(text=text):
                cell = parse_capture(text)[0][0]
                self.assertEqual(cell.char, "A")
                self.assertEqual((cell.fg, cell.bg), want)

    def test_state_carries_over_lines_and_rows_are_padded(self):
        rows = parse_capture("\x1b[36;40m▒▒\n▒\x1b[0m\n\n")
        self.assertEqual(len(rows), 25)
        self.assertTrue(all(len(r) == 80 for r in rows))
        self.assertEqual((rows[1][0].char, rows[1][0].fg, rows[1][0].bg), ("▒", 6, 0))
        self.assertEqual((rows[1][1].char, rows[1][1].fg), (" ", None))
        self.assertEqual(rows[0][2].char, " ")

    def test_pc_colour_mapping_is_its_own_inverse(self):
        self.assertEqual([pc_to_ansi(n) for n in (1, 3, 4, 6, 9, 14)], [4, 6, 1, 3, 12, 11])
        self.assertEqual([ansi_to_pc(pc_to_ansi(n)) for n in range(16)], list(range(16)))


STAND_IN = r"""
printf '\033[H\033[2J\033[30;47m  BUKIVA 1.0\033[36;40m\342\226\222\033[0m'
printf '\033[23;57H\033[37;40mbis zum n\303\244chsten Mal...\033[0m'
printf '\033[24;1H%s' "$(tput cols)x$(tput lines) $TERM $LC_ALL"
read line
printf '\033[2;1Hgot [%s]' "$line"
exit 7
"""


class LiveStandIn(unittest.TestCase):

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="bukiva-e2e-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)

    def run_in_tmux(self, script):
        tmux = Tmux(["sh", "-c", script], self.dir)
        self.addCleanup(tmux.close)
        tmux.start()
        return tmux

    def test_screen_input_and_exit_status(self):
        tmux = self.run_in_tmux(STAND_IN)
        screen = tmux.wait_for("80x25 tmux-256color C.UTF-8", row=24, timeout=5)
        self.assertEqual(screen.text(1, 1, 12), "  BUKIVA 1.0")
        self.assertEqual(screen.pc_colours(3, 1), (0, 7))
        self.assertEqual((screen.cell(13, 1).char, screen.pc_colours(13, 1)), ("▒", (3, 0)))
        tmux.type("Ja Enter")
        tmux.send("Enter")
        self.assertEqual(tmux.wait_exit(5), 7)
        end = tmux.screen()
        self.assertEqual(end.text(2, 1, 14), "got [Ja Enter]")
        self.assertEqual(end.text(23, 57, 23), "bis zum nächsten Mal...")
        before, after = tmux.stty_state()
        self.assertEqual(before, after)

    def test_changed_terminal_state_is_seen(self):
        tmux = self.run_in_tmux(r"stty raw -echo; printf '\033[?1049h\033[?1003h'; exit 0")
        self.assertEqual(tmux.wait_exit(5), 0)
        before, after = tmux.stty_state()
        self.assertIsNotNone(after)
        self.assertNotEqual(before, after)
        modes = tmux.terminal_modes()
        self.assertTrue(modes["alternate_on"] and modes["mouse_any_flag"])
        self.assertFalse(modes["mouse_sgr_flag"])

    def test_kill_reaches_the_program(self):
        tmux = self.run_in_tmux("printf ready; exec sleep 30")
        tmux.wait_for("ready", row=1, timeout=5)
        tmux.kill(signal.SIGTERM)
        self.assertEqual(tmux.wait_exit(5), 128 + signal.SIGTERM)

    def test_wait_for_times_out_with_the_screen(self):
        tmux = self.run_in_tmux("printf hello; exec sleep 30")
        with self.assertRaisesRegex(AssertionError, "(?s)timed out.*hello"):
            tmux.wait_for("never there", timeout=0.3)


if __name__ == "__main__":
    unittest.main()
