"""Bad input, end to end: damaged catalogue, profile and help files, files that are not plain
files, and a disk that fills up. Each row names its input and the outcome it must have: a
clear message, the fatal-error box with the right number, or sound handling. No row may hang,
crash or change a catalogue file."""

import os
import random
import shutil
import stat
import subprocess
import sys
import unittest

from bukiva_case import MENU_BAR, QUIT_QUESTION, BukivaTestCase, profile_bytes
from card_slots import encode_slot, card, mark_records, MARK_CELL
from tmux_harness import Tmux

NO_CARDS = "In der gewählten Datei befinden sich keine Datensätze !"
TAG_BAD = "TAG-Datei falsch oder fehlerhaft. Keine Datei mehr im Speicher."
MAR_BAD = "MAR-Datei falsch oder fehlerhaft. Keine Datei mehr im Speicher."
BIB_GONE = "Datenbank nicht (mehr) vorhanden !"
BIB_BAD = "BIB-Datei falsch oder fehlerhaft. Keine Datei mehr im Speicher."
UNREADABLE = "Kartei nicht lesbar. Keine Datei mehr im Speicher."
NO_HELP = "Hilfedatei konnte nicht gefunden werden !"
FATAL_ROW = 8  # the fatal-error box's heading
DESCRIPTIONS = {5: "Zugriff verweigert.", 100: "Fehler beim Lesen von der Diskette.",
                101: "Fehler beim Schreiben auf die Diskette.",
                106: "Ungültiges numerisches Format."}
CARDS = [card(author="Fontane, Theodor", title="Effi Briest"),
         card(author="Kafka, Franz", title="Der Process"),
         card(author="Mann, Thomas", title="Buddenbrooks")]

# Starts the program with a file size limit, as a full disk would stop it. SIGXFSZ goes back to
# its default, so only the program's own handling keeps it alive.
SIZE_LIMITED = """import os, resource, signal, sys
limit = int(sys.argv[1])
resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
os.execv(sys.argv[2], sys.argv[2:])
"""


def catalogue(cards=CARDS, tag=None, marks=None, bib=None):
    """The three files of catalogue X; tag, marks and bib replace what the cards give."""
    return {"X.BIB": bib if bib is not None else b"".join(encode_slot(c) for c in cards),
            "X.TAG": tag if tag is not None else f"{len(cards) - 1}\r\n".encode(),
            "X.MAR": marks if marks is not None else mark_records([0] * len(cards))}


def binary(seed, size, without=b""):
    data = bytes(random.Random(seed).randrange(256) for _ in range(size))
    return bytes(b for b in data if b not in without)


class BadInput(BukivaTestCase):

    # --- one row: its own directory and program -------------------------------------------------

    def lay_out(self, name, files, profile=None):
        row = self.path(name)
        os.mkdir(row)
        for file_name, data in files.items():
            with open(os.path.join(row, file_name), "wb") as f:
                f.write(data)
        with open(os.path.join(row, "BUKIVA.PRO"), "wb") as f:
            f.write(profile if profile is not None else profile_bytes(workfile="X.BIB"))
        return row

    def run_in(self, row, command=None):
        tmux = Tmux(command or [self.binary], row)
        self.addCleanup(tmux.close)
        tmux.start()
        return tmux

    def snapshot(self, row):
        found = {}
        for name in sorted(os.listdir(row)):
            path = os.path.join(row, name)
            mode = os.lstat(path).st_mode
            if stat.S_ISREG(mode):
                # A file the test made unreadable is read by its owner for a moment.
                lent = not os.access(path, os.R_OK)
                if lent:
                    os.chmod(path, stat.S_IMODE(mode) | stat.S_IRUSR)
                try:
                    with open(path, "rb") as f:
                        found[name] = f.read()
                finally:
                    if lent:
                        os.chmod(path, stat.S_IMODE(mode))
            else:
                found[name] = stat.S_IFMT(os.lstat(path).st_mode)
        return found

    def assertCatalogueKept(self, row, before, profile_rewritten):
        after = self.snapshot(row)
        if profile_rewritten:
            before = {k: v for k, v in before.items() if k != "BUKIVA.PRO"}
            after = {k: v for k, v in after.items() if k != "BUKIVA.PRO"}
        self.assertEqual(after, before, "files changed")

    # --- outcomes ---------------------------------------------------------------------------

    def expect_fatal(self, tmux, code):
        heading = "Fehler bei Dateibearbeitung !" if code >= 100 else "Dos-Fehler aufgetreten !"
        box = tmux.wait_for(heading, row=FATAL_ROW, timeout=5)
        col = box.find(heading)[0]
        self.assertPcColours(box, col, FATAL_ROW, 15, 4, length=len(heading))  # attribute 79
        self.assertIn("Nummer  :", box.text(11))
        self.assertIn(f"{code:5d}", box.text(11))
        self.assertIn(DESCRIPTIONS[code], box.text(12))
        tmux.send("Enter")
        self.assertEqual(tmux.wait_exit(5), code % 256)
        self.assertTerminalGivenBack(tmux)

    def expect_message(self, tmux, text):
        tmux.wait_for(text, timeout=5)
        tmux.send("Enter")
        tmux.wait_for(lambda s: not s.contains(text) and s.text(24) == MENU_BAR, timeout=5)
        self.assertEqual(self.quit(tmux), 0)

    def expect_card(self, tmux, author):
        tmux.wait_for(author, row=4, col=17, timeout=5)
        self.assertEqual(self.quit(tmux), 0)

    def check_rows(self, rows):
        """rows: (name, files, profile or None, outcome(tmux), profile rewritten at the end)."""
        for name, files, profile, outcome, normal_end in rows:
            with self.subTest(row=name):
                row = self.lay_out(name, files, profile)
                before = self.snapshot(row)
                tmux = self.run_in(row)
                outcome(tmux)
                self.assertCatalogueKept(row, before, normal_end)
                tmux.close()

    # --- the table ----------------------------------------------------------------------------

    def test_damaged_catalogue_files(self):
        long_fields = bytearray(encode_slot(CARDS[0]))
        long_fields[0] = 255  # Autor: 255 claimed, 50 allowed
        long_fields[1:51] = b"A" * 50
        long_fields[51] = 200  # Titel, likewise
        # The program always starts: what is wrong is said, and no catalogue is open.
        self.check_rows([
            ("count empty", catalogue(tag=b""), None, lambda t: self.expect_message(t, TAG_BAD),
             True),
            ("count not a number", catalogue(tag=b"zwei\r\n"), None,
             lambda t: self.expect_message(t, TAG_BAD), True),
            ("count above 32 bits", catalogue(tag=b"4294967298\r\n"), None,
             lambda t: self.expect_message(t, TAG_BAD), True),
            ("count below -1", catalogue(tag=b"-7\r\n"), None,
             lambda t: self.expect_message(t, NO_CARDS), True),
            ("card file shorter than the count", catalogue(tag=b"5\r\n"),
             profile_bytes(workfile="X.BIB", card=4), lambda t: self.expect_message(t, BIB_BAD),
             True),
            ("card file of part of a slot", catalogue(bib=bytes(3 * 1152 + 17)), None,
             lambda t: self.expect_message(t, BIB_BAD), True),
            ("fewer mark records than cards", catalogue(marks=mark_records([0])), None,
             lambda t: self.expect_message(t, MAR_BAD), True),
            ("length bytes above the maximum",
             catalogue(cards=CARDS[:1], bib=bytes(long_fields)), None,
             lambda t: self.expect_card(t, "A" * 50), True),
        ])

    def test_mark_words_other_than_0_and_1_are_not_marks(self):
        # 257 has the low byte 1: only the whole word 1 counts.
        odd = (257).to_bytes(2, "little") + bytes(126) + (2).to_bytes(2, "little") + bytes(126)
        row = self.lay_out("marks", catalogue(cards=CARDS[:2], marks=odd))
        before = self.snapshot(row)
        tmux = self.run_in(row)
        for author in ("Fontane, Theodor", "Kafka, Franz"):
            shown = tmux.wait_for(author, row=4, col=17, timeout=5)
            self.assertEqual(shown.text(MARK_CELL[1], MARK_CELL[0], 1), " ", author)
            tmux.send("PageDown")
        self.assertEqual(self.quit(tmux), 0)
        self.assertCatalogueKept(row, before, True)

    def test_damaged_profiles(self):
        files = catalogue()
        header_only = b"BUKIVA 1.0   Profildatei\r\n"
        long_first_line = b"BUKIVA 1.0   Profildatei" + b"#" * 1_000_000 + profile_bytes(
            workfile="X.BIB", card=1)[len(b"BUKIVA 1.0   Profildatei"):]

        def all_zero(tmux):
            # Lines that are not there read as empty: no catalogue, every colour 0.
            bar = tmux.wait_for(lambda s: s.text(24) == MENU_BAR, timeout=5)
            self.assertEqual(bar.text(4, 17, 10), " " * 10)
            self.assertEqual(self.quit(tmux), 0)
            self.assertEqual(self.read_file(os.path.join(tmux.cwd, "BUKIVA.PRO")),
                             profile_bytes(menu=(0, 0), message=(0, 0), shadow=0))

        def runs_and_quits(tmux):
            tmux.wait_for(lambda s: s.text(24) == MENU_BAR, timeout=5)
            screen = tmux.screen()
            if screen.contains(" OK "):  # whatever the bytes named could not be opened
                tmux.send("Enter")
                tmux.wait_for(lambda s: not s.contains(" OK "), timeout=5)
            self.assertEqual(self.quit(tmux), 0)

        self.check_rows([
            ("profile of binary bytes", files, binary(7, 4096), runs_and_quits, True),
            ("profile of binary bytes without line ends", files,
             binary(8, 4096, without=b"\r\n"), all_zero, True),
            ("profile with missing lines", files, header_only, all_zero, True),
            ("profile with a line of a million characters", files, long_first_line,
             lambda t: self.expect_card(t, "Kafka, Franz"), True),
        ])

    def test_help_file_of_binary_bytes_and_long_lines(self):
        line = "".join(chr(ord("a") + i % 26) for i in range(10_000)).encode()
        help_text = (binary(3, 3000) + b"\r\n 0 1\r\n" + b"T" * 10_000 + b"\r\n" + line + b"\r\n"
                     + binary(4, 10_000, without=b"\r\n") + b"\r\n 0 2\r\n")
        row = self.lay_out("help", {"BUKIVA.HLP": help_text}, profile_bytes())
        tmux = self.run_in(row)
        tmux.wait_for(lambda s: s.text(24) == MENU_BAR, timeout=5)
        tmux.send("F1")  # topic (0, 1) in the bar
        window = tmux.wait_for(line[:50].decode(), row=8, col=15, timeout=5)
        self.assertTextAt(window, " " + "T" * 36 + " ", 13 + (53 - 38) // 2, 7)
        tmux.send("Escape")
        tmux.wait_for(lambda s: not s.contains(line[:50].decode()), timeout=5)
        self.assertEqual(self.quit(tmux), 0)

    def test_names_that_are_no_plain_files(self):
        def with_fifo(name, files):
            def make(row):
                os.mkfifo(os.path.join(row, name))
            return {k: v for k, v in files.items() if k != name}, make

        def with_directory(name, files):
            def make(row):
                os.mkdir(os.path.join(row, name))
            return {k: v for k, v in files.items() if k != name}, make

        rows = [
            ("count file is a directory", with_directory("X.TAG", catalogue()),
             lambda t: self.expect_message(t, TAG_BAD)),
            ("card file is a FIFO", with_fifo("X.BIB", catalogue()),
             lambda t: self.expect_message(t, BIB_GONE)),
            ("mark file is a FIFO", with_fifo("X.MAR", catalogue()),
             lambda t: self.expect_message(t, MAR_BAD)),
            ("help file is a FIFO", with_fifo("BUKIVA.HLP", catalogue()), self.f1_no_help),
            ("profile is a FIFO", with_fifo("BUKIVA.PRO", catalogue()), self.starts_empty),
            ("export target is a FIFO", with_fifo("AUS.BIB", catalogue(
                marks=mark_records([1, 0, 1]))), self.export_refused),
        ]
        for name, (files, make), outcome in rows:
            with self.subTest(row=name):
                row = self.lay_out(name, files,
                                   None if "profile" not in name else b"")
                if "profile" in name:
                    os.unlink(os.path.join(row, "BUKIVA.PRO"))
                make(row)
                before = self.snapshot(row)
                tmux = self.run_in(row)
                outcome(tmux)
                self.assertCatalogueKept(row, before, True)
                tmux.close()

    def f1_no_help(self, tmux):
        tmux.wait_for("Fontane, Theodor", row=4, col=17, timeout=5)
        tmux.send("F1")
        self.expect_message(tmux, NO_HELP)

    def starts_empty(self, tmux):
        # Not read as a profile, and replaced by a plain one at the end.
        bar = tmux.wait_for(lambda s: s.text(24) == MENU_BAR and s.text(25).strip(), timeout=5)
        self.assertEqual(bar.text(4, 17, 10), " " * 10)
        self.assertEqual(self.quit(tmux), 0)
        self.assertEqual(self.read_file("profile is a FIFO/BUKIVA.PRO"), profile_bytes())

    def export_refused(self, tmux):
        tmux.wait_for("Fontane, Theodor", row=4, col=17, timeout=5)
        tmux.send("M")
        tmux.wait_for("Aktuelle Karte markieren", row=25, timeout=5)
        for _ in range(9):  # down to the last item, the export
            tmux.send("Down")
        tmux.wait_for("Alle markierten Karten in einer externen Datei sichern", row=25, timeout=5)
        tmux.send("Enter")
        tmux.wait_for("Name der neuen Datei", timeout=5)
        tmux.type("AUS")
        tmux.send("Enter")
        self.expect_fatal(tmux, 5)

    def test_unreadable_card_file(self):
        files = catalogue()
        row = self.lay_out("unreadable", files)
        os.chmod(row, 0o777)
        os.chmod(self.dir, 0o755)
        for name in ("X.TAG", "X.MAR", "BUKIVA.PRO"):
            os.chmod(os.path.join(row, name), 0o666)
        os.chmod(os.path.join(row, "X.BIB"), 0)
        command = [self.binary]
        if os.geteuid() == 0:  # root reads anything: run as nobody
            setpriv = shutil.which("setpriv")
            if not setpriv:
                self.skipTest("setpriv is needed to drop root")
            command = [setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"] + command
        before = self.snapshot(row)
        tmux = self.run_in(row, command)
        self.expect_message(tmux, UNREADABLE)
        self.assertCatalogueKept(row, before, True)

    def test_read_only_file_system(self):
        """The directory is mounted read-only in a mount namespace of its own: the profile is
        not used (it cannot be written), a loaded catalogue is shown for reading only, F10
        counts no new cards, changes are refused, and the end is a normal one."""
        row = self.lay_out("read-only", catalogue(), profile_bytes(workfile="X.BIB", card=1))
        mount_ro = ('mount --bind "$1" "$1" && mount -o remount,ro,bind "$1" "$1" && cd "$1" '
                    '&& exec "$2"')
        command = ["unshare", "-m", "sh", "-c", mount_ro, "sh", row]
        probe = subprocess.run(command + ["/bin/true"], capture_output=True, timeout=10)
        if probe.returncode != 0:
            self.skipTest("no read-only mount possible here: " + probe.stderr.decode())
        before = self.snapshot(row)
        tmux = self.run_in(row, command + [self.binary])
        self.wait_menu_bar(tmux)
        tmux.send("F10")
        info = tmux.wait_for("Maximale Neueinträge", timeout=5)
        self.assertIn("Maximale Neueinträge (z.Z.)..... :      0", info.text(info.find(
            "Maximale Neueinträge")[1]))
        tmux.send("Enter")
        tmux.wait_for(lambda s: not s.contains("Maximale Neueinträge"), timeout=5)
        tmux.send("F3")
        tmux.wait_for("X.BIB", timeout=5)
        tmux.send("Enter")
        tmux.wait_for("Die Kartei ist schreibgeschützt und kann nur gelesen werden.", timeout=5)
        tmux.send("Enter")
        tmux.wait_for("Fontane, Theodor", row=4, col=17, timeout=5)
        tmux.send("PageDown")
        tmux.wait_for("Kafka, Franz", row=4, col=17, timeout=5)
        for keys in (["F2"], ["+"], ["F8"], ["K", "D"]):
            tmux.send(*keys)
            tmux.wait_for("Die Kartei ist schreibgeschützt !", timeout=5)
            tmux.send("Enter")
            tmux.wait_for(lambda s: not s.contains("schreibgeschützt"), timeout=5)
        tmux.send("E")
        tmux.wait_for(QUIT_QUESTION, row=11, col=24, timeout=5)
        tmux.send("Enter")
        tmux.wait_for("Profildatei schreibgeschützt: Einstellungen nicht gesichert.", timeout=5)
        tmux.send("Enter")
        self.assertEqual(tmux.wait_exit(5), 0)
        self.assertTerminalGivenBack(tmux)
        self.assertCatalogueKept(row, before, False)

    def test_full_disk_while_appending(self):
        row = self.lay_out("full", catalogue(), profile_bytes(workfile="X.BIB", card=2))
        cards_before = self.snapshot(row)["X.BIB"]
        # Room for 600 bytes of the new 1152-byte slot.
        limit = len(cards_before) + 600
        tmux = self.run_in(row, [sys.executable, "-c", SIZE_LIMITED, str(limit), self.binary])
        tmux.wait_for("Mann, Thomas", row=4, col=17, timeout=5)
        tmux.send("K")
        tmux.wait_for("KARTEIKARTE", timeout=5)
        tmux.send("Down")
        tmux.wait_for("Eine neue Karte an das Ende", row=25, timeout=5)
        tmux.send("Enter")
        tmux.wait_for(lambda s: s.text(4, 17, 10) == " " * 10, timeout=5)
        tmux.type("Neu")
        tmux.send("Enter")
        tmux.type("Voll")
        tmux.send("Escape")
        self.expect_fatal(tmux, 101)
        after = self.snapshot(row)
        self.assertEqual(after["X.TAG"], b"2\r\n", "count advanced past a card not stored")
        self.assertEqual(after["X.BIB"][:len(cards_before)], cards_before)
        self.assertEqual(after["X.MAR"], mark_records([0, 0, 0]))
        self.assertEqual(after["BUKIVA.PRO"], profile_bytes(workfile="X.BIB", card=2))


if __name__ == "__main__":
    unittest.main()
