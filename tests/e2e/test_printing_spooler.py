"""A spooler that hangs: the wait box shows while the job waits for it, Esc gives the job up
(the spooler and what it started are ended, the error window follows), and a hang-up or SIGTERM
while it hangs leaves no process of it behind. The spooler is a small script that starts a
child, notes both process ids and never reads its input."""

import os
import signal
import time
import unittest

from bukiva_case import MARK_RECORD, BukivaTestCase
from test_printing import ERROR_TEXT, MENU_STATUS, cards
from test_search_marking import card_slot
from test_signals_and_resize import running

WAIT_BOX = "Warte auf den Drucker... (Esc bricht ab)"
HANGING_SPOOLER = """#!/bin/sh
sleep 100 &
echo $$ $! > "$1"
wait
"""


class HangingSpooler(BukivaTestCase):

    def start_printing(self):
        script = self.path("spool.sh")
        self.write_file("spool.sh", HANGING_SPOOLER.encode())
        os.chmod(script, 0o755)
        self.write_file("B.BIB", b"".join(card_slot(c) for c in cards(2)))
        self.write_file("B.TAG", "1\r\n")
        self.write_file("B.MAR", bytes(MARK_RECORD * 2))
        self.write_profile(workfile="B.BIB")
        tmux = self.start(env={"BUKIVA_PRINTER": f"|'{script}' '{self.path('PIDS')}'"})
        self.wait_menu_bar(tmux)
        tmux.send("A")
        tmux.wait_for("Liste aller Titel", timeout=5)
        tmux.send("A")  # the current card
        tmux.wait_for(WAIT_BOX, row=13, timeout=5)
        return tmux, self.spooler_pids()

    def spooler_pids(self):
        deadline = time.monotonic() + 5
        while True:
            try:
                pids = [int(p) for p in self.read_file("PIDS").split()]
                if len(pids) == 2:
                    return pids
            except FileNotFoundError:
                pass
            self.assertLess(time.monotonic(), deadline, "the spooler never started")
            time.sleep(0.05)

    def assertAllGone(self, pids):
        deadline = time.monotonic() + 5
        while any(running(p) for p in pids):
            self.assertLess(time.monotonic(), deadline,
                            f"still running: {[p for p in pids if running(p)]}")
            time.sleep(0.05)

    def test_esc_gives_the_job_up(self):
        tmux, pids = self.start_printing()
        self.assertTrue(all(running(p) for p in pids))
        tmux.send("Escape")
        tmux.wait_for(ERROR_TEXT, row=23, timeout=5)
        self.assertAllGone(pids)
        tmux.send("x")
        tmux.wait_for(lambda s: s.text(25).strip() == MENU_STATUS and not s.contains(WAIT_BOX)
                      and not s.contains(ERROR_TEXT), timeout=5)
        self.assertEqual(self.quit(tmux), 0)

    def test_hang_up_while_the_spooler_hangs(self):
        tmux, pids = self.start_printing()
        program = tmux.pid()
        tmux.close()  # the server and its pane go: the program gets SIGHUP
        self.assertAllGone(pids + [program])

    def test_sigterm_while_the_spooler_hangs(self):
        tmux, pids = self.start_printing()
        tmux.kill(signal.SIGTERM)
        self.assertEqual(tmux.wait_exit(5), 128 + signal.SIGTERM)
        self.assertAllGone(pids)


if __name__ == "__main__":
    unittest.main()
