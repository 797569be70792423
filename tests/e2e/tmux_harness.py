"""Runs one program in a private tmux server on an 80 x 25 pane and reads its screen back.

Every test gets its own server (its own socket), so tests never see each other's panes. The
program runs under a small wrapper shell that records `stty -g` before and after it and the
program's pid, and the pane stays (remain-on-exit) so the last screen can be read after the end.
"""

import os
import shutil
import signal as signals
import subprocess
import tempfile
import time
import unicodedata
import uuid

WIDTH, HEIGHT = 80, 25
POLL_SECONDS = 0.05

# PC colour n shows as ANSI colour PC_TO_ANSI[n]: the PC stores blue-green-red, ANSI red-green-blue.
PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]


def pc_to_ansi(pc_colour):
    return PC_TO_ANSI[pc_colour]


def ansi_to_pc(ansi_colour):
    if ansi_colour is None or not 0 <= ansi_colour < 16:
        return ansi_colour
    return PC_TO_ANSI.index(ansi_colour)


# Records the terminal state around the program and keeps its exit status. The inner shell
# writes its own pid and then execs the program, so the pid is the program's. Caught (not
# ignored) INT and QUIT keep the wrapper alive to write the state after a Ctrl+C, while the
# program still gets the default handling.
WRAPPER = """#!/bin/sh
state=$1; shift
trap ':' INT QUIT
stty -g > "$state/stty.before" 2>/dev/null
sh -c 'echo $$ > "$0/pid.tmp" && mv "$0/pid.tmp" "$0/pid" && exec "$@"' "$state" "$@"
status=$?
stty -g > "$state/stty.after.tmp" 2>/dev/null
mv "$state/stty.after.tmp" "$state/stty.after"
echo $status > "$state/status"
exit $status
"""


class Cell:
    __slots__ = ("char", "fg", "bg", "bold")

    def __init__(self, char=" ", fg=None, bg=None, bold=False):
        self.char, self.fg, self.bg, self.bold = char, fg, bg, bold

    def __repr__(self):
        return f"Cell({self.char!r}, fg={self.fg}, bg={self.bg}{', bold' if self.bold else ''})"


class _Pen:
    """The SGR state while reading a capture; it carries over from line to line."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = self.bg = None
        self.bold = self.reverse = False

    def apply(self, params):
        codes = [int(p) if p.isdigit() else 0 for p in params.split(";")] if params else [0]
        i = 0
        while i < len(codes):
            code = codes[i]
            if code in (38, 48):
                colour, used = _extended_colour(codes[i + 1:])
                if code == 38:
                    self.fg = colour
                else:
                    self.bg = colour
                i += used
            elif code == 0:
                self.reset()
            elif code == 1:
                self.bold = True
            elif code == 22:
                self.bold = False
            elif code == 7:
                self.reverse = True
            elif code == 27:
                self.reverse = False
            elif 30 <= code <= 37:
                self.fg = code - 30
            elif code == 39:
                self.fg = None
            elif 40 <= code <= 47:
                self.bg = code - 40
            elif code == 49:
                self.bg = None
            elif 90 <= code <= 97:
                self.fg = code - 90 + 8
            elif 100 <= code <= 107:
                self.bg = code - 100 + 8
            i += 1

    def cell(self, char):
        fg, bg = (self.bg, self.fg) if self.reverse else (self.fg, self.bg)
        return Cell(char, fg, bg, self.bold)


def _extended_colour(rest):
    """Reads the tail of 38/48: `5;n` or `2;r;g;b`. Returns (colour, parameters used)."""
    if rest and rest[0] == 5 and len(rest) >= 2:
        return rest[1], 2
    if rest and rest[0] == 2 and len(rest) >= 4:
        return tuple(rest[1:4]), 4
    return None, len(rest)


def parse_capture(text, width=WIDTH, height=HEIGHT):
    """Turns `capture-pane -p -e -N` output into rows of Cells (0-based lists)."""
    pen = _Pen()
    rows = []
    for line in text.split("\n")[:height]:
        row = []
        i = 0
        while i < len(line):
            ch = line[i]
            if ch == "\x1b" and i + 1 < len(line) and line[i + 1] == "[":
                end = i + 2
                while end < len(line) and not ("@" <= line[end] <= "~"):
                    end += 1
                if end < len(line) and line[end] == "m":
                    pen.apply(line[i + 2:end])
                i = end + 1
                continue
            if unicodedata.combining(ch) and row:
                row[-1].char += ch
            else:
                row.append(pen.cell(ch))
                if unicodedata.east_asian_width(ch) in ("W", "F"):
                    row.append(pen.cell(""))
            i += 1
        row = row[:width]
        row.extend(Cell() for _ in range(width - len(row)))
        rows.append(row)
    while len(rows) < height:
        rows.append([Cell() for _ in range(width)])
    return rows


class Screen:
    """One capture of the pane. Columns and rows are 1-based, as in the program."""

    def __init__(self, rows, raw=None):
        self.rows = rows
        self.raw = raw

    def cell(self, col, row):
        return self.rows[row - 1][col - 1]

    def text(self, row, col=1, length=None):
        cells = self.rows[row - 1][col - 1:]
        if length is not None:
            cells = cells[:length]
        return "".join(c.char for c in cells)

    def fg_bg(self, col, row):
        c = self.cell(col, row)
        return c.fg, c.bg

    def pc_colours(self, col, row):
        """The cell's colours as PC colour numbers (None for the terminal's default)."""
        fg, bg = self.fg_bg(col, row)
        return ansi_to_pc(fg), ansi_to_pc(bg)

    def find(self, text):
        """(col, row) of the first occurrence of text, or None."""
        for row in range(1, len(self.rows) + 1):
            at = self.text(row).find(text)
            if at >= 0:
                return at + 1, row
        return None

    def contains(self, text, row=None, col=None):
        if row is None:
            return self.find(text) is not None
        if col is None:
            return text in self.text(row)
        return self.text(row, col, len(text)) == text

    def dump(self):
        return "\n".join(f"{r:2d}|{self.text(r)}|" for r in range(1, len(self.rows) + 1))


class Tmux:
    """One program in its own tmux server; use as a context manager so the server always ends."""

    def __init__(self, command, cwd, env=None, width=WIDTH, height=HEIGHT):
        self.command = [command] if isinstance(command, str) else list(command)
        self.cwd = cwd
        self.env = dict(env or {})
        self.width, self.height = width, height
        self.socket = f"bukiva-e2e-{os.getpid()}-{uuid.uuid4().hex[:8]}"
        self.state = tempfile.mkdtemp(prefix="bukiva-e2e-state-")
        self.started = False
        self.socket_path = None

    # --- life cycle -----------------------------------------------------------------------

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def start(self):
        wrapper = os.path.join(self.state, "wrapper.sh")
        with open(wrapper, "w") as f:
            f.write(WRAPPER)
        os.chmod(wrapper, 0o755)
        inner = {"TERM": "tmux-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        inner.update(self.env)
        size = f"{self.width}x{self.height}"
        args = ["start-server", ";",
                "set", "-g", "status", "off", ";",
                "set", "-g", "escape-time", "10", ";",
                "set", "-g", "default-terminal", "tmux-256color", ";",
                "set", "-g", "default-size", size, ";",
                "set", "-g", "remain-on-exit", "on", ";",
                # Without this tmux writes a "Pane is dead" line that scrolls the last screen.
                "set", "-g", "remain-on-exit-format", "", ";",
                "new-session", "-d", "-x", str(self.width), "-y", str(self.height),
                "-c", self.cwd]
        for key, value in inner.items():
            args += ["-e", f"{key}={value}"]
        args += ["--", wrapper, self.state] + self.command
        self.started = True
        self._tmux(*args)
        self.socket_path = self.display("#{socket_path}")
        if self.display("#{window_width}x#{window_height}") != size:
            self._tmux("resize-window", "-x", str(self.width), "-y", str(self.height))
        got = self.display("#{pane_width}x#{pane_height}")
        if got != size:
            raise RuntimeError(f"tmux pane is {got}, not {size}")

    def close(self):
        if self.started:
            subprocess.run(self._base() + ["kill-server"], capture_output=True, timeout=5)
            self.started = False
            if self.socket_path:  # tmux leaves the socket file behind
                try:
                    os.unlink(self.socket_path)
                except OSError:
                    pass
        shutil.rmtree(self.state, ignore_errors=True)

    # --- talking to tmux --------------------------------------------------------------------

    def _base(self):
        return ["tmux", "-u", "-L", self.socket, "-f", "/dev/null"]

    def _tmux(self, *args):
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        env.pop("TMUX", None)
        done = subprocess.run(self._base() + list(args), capture_output=True, env=env,
                              timeout=5)
        if done.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)}: {done.stderr.decode(errors='replace')}")
        return done.stdout.decode("utf-8", errors="replace")

    def display(self, fmt):
        return self._tmux("display-message", "-p", "-t", "0", fmt).strip()

    # --- input --------------------------------------------------------------------------------

    def send(self, *keys, literal=False):
        """tmux key names (Enter, Escape, PageDown, F1, Left, "E" ...), or literal text."""
        if keys:
            self._tmux("send-keys", "-t", "0", *(["-l"] if literal else []), *keys)

    def type(self, text):
        self.send(text, literal=True)

    def paste(self, text, bracketed=True):
        """Pastes text as a terminal does: through a tmux buffer, in paste marks (-p) when the
        program asked for bracketed paste. tmux turns each line feed into a carriage return."""
        self._tmux("set-buffer", "-b", "e2e-paste", "--", text)
        self._tmux("paste-buffer", "-b", "e2e-paste", "-d", "-t", "0",
                   *(["-p"] if bracketed else []))

    def resize(self, width, height):
        """Gives the pane another size; later captures are read at that size."""
        self._tmux("resize-window", "-t", "0", "-x", str(width), "-y", str(height))
        self.width, self.height = width, height

    # --- output -------------------------------------------------------------------------------

    def screen(self):
        raw = self._tmux("capture-pane", "-p", "-e", "-N", "-t", "0")
        return Screen(parse_capture(raw, self.width, self.height), raw)

    def wait_for(self, what, timeout=10, row=None, col=None):
        """Polls the screen until `what` holds and returns that screen.

        `what` is a predicate on a Screen, or a text: anywhere, in `row`, or at (`col`, `row`).
        """
        if callable(what):
            test, label = what, getattr(what, "__name__", "predicate")
        else:
            def test(s):
                return s.contains(what, row, col)
            label = repr(what) + (f" at col {col}" if col else "") + (f" row {row}" if row else "")
        deadline = time.monotonic() + timeout
        while True:
            shot = self.screen()
            if test(shot):
                return self._settled(shot, test, deadline)
            if time.monotonic() >= deadline:
                raise AssertionError(f"timed out after {timeout}s waiting for {label}; "
                                     f"screen:\n{shot.dump()}")
            time.sleep(POLL_SECONDS)

    def _settled(self, shot, test, deadline):
        """The screen once the program finished drawing it.

        A capture can land while a box is only half drawn; wait until two captures agree, as long
        as `what` still holds. A state that was only shown for a moment is returned as it was seen.
        """
        while time.monotonic() < deadline:
            time.sleep(POLL_SECONDS)
            again = self.screen()
            if again.raw == shot.raw:
                return shot
            if not test(again):
                return shot
            shot = again
        return shot

    # --- the program's end ---------------------------------------------------------------------

    def exited(self):
        return self.display("#{pane_dead}") == "1"

    def wait_exit(self, timeout=10):
        """Waits until the program (and its wrapper) ended; returns the exit status.

        A program ended by a signal gives 128 + the signal's number, as a shell reports it.
        """
        deadline = time.monotonic() + timeout
        while True:
            dead, status = (self.display("#{pane_dead} #{pane_dead_status}") + " ").split(" ", 1)
            if dead == "1":
                status = status.strip() or self._state_file("status")
                return int(status) if status else None
            if time.monotonic() >= deadline:
                raise AssertionError(f"program still running after {timeout}s; screen:\n"
                                     f"{self.screen().dump()}")
            time.sleep(POLL_SECONDS)

    def _state_file(self, name):
        try:
            with open(os.path.join(self.state, name)) as f:
                return f.read().strip()
        except FileNotFoundError:
            return None

    def stty_state(self):
        """(`stty -g` before the program, after it); after is None while it runs."""
        return self._state_file("stty.before"), self._state_file("stty.after")

    MODE_FLAGS = ("alternate_on", "mouse_standard_flag", "mouse_button_flag", "mouse_any_flag",
                  "mouse_sgr_flag", "keypad_cursor_flag")

    def terminal_modes(self):
        """The pane's terminal modes ({name: bool}); they stay readable after the program ended."""
        values = self.display(" ".join("#{%s}" % name for name in self.MODE_FLAGS)).split()
        return {name: value == "1" for name, value in zip(self.MODE_FLAGS, values)}

    def pid(self, timeout=5):
        deadline = time.monotonic() + timeout
        while True:
            pid = self._state_file("pid")
            if pid:
                return int(pid)
            if time.monotonic() >= deadline:
                raise AssertionError("the program's pid was never recorded")
            time.sleep(POLL_SECONDS)

    def kill(self, sig=signals.SIGTERM):
        """Sends a signal to the program itself (not to the wrapper shell)."""
        try:
            os.kill(self.pid(), sig)
        except ProcessLookupError:
            pass
