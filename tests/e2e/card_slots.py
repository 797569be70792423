"""Card slots and mark records as the end-to-end tests build and read them, plus where each
field shows in the card form."""

import os
import re
import time

from bukiva_case import CARD_SLOT, MARK_RECORD

# (offset in the slot, maximum characters, column, row) of the 19 fields, in slot order.
FIELDS = [
    (0, 50, 17, 4), (51, 50, 17, 5), (102, 50, 17, 6), (153, 50, 17, 7), (204, 50, 17, 8),
    (255, 50, 17, 9), (306, 5, 17, 10), (312, 20, 17, 12), (333, 4, 17, 13), (338, 4, 17, 14),
    (343, 4, 17, 15), (348, 6, 17, 16), (355, 18, 60, 12), (374, 18, 60, 13),
    (393, 18, 60, 14), (412, 18, 60, 15), (431, 18, 60, 16), (450, 50, 17, 18),
    (501, 50, 17, 19),
]
AUTHOR, TITLE, SUBTITLE, SERIES, SUBJECT = range(5)
ISBN = 7
MARK_CELL = (3, 4)


def card(**named):
    """The 19 texts of a card; named fields (author=, title=, ...) set, the rest empty."""
    names = {"author": AUTHOR, "title": TITLE, "subtitle": SUBTITLE, "series": SERIES,
             "subject": SUBJECT, "isbn": ISBN}
    fields = [""] * 19
    for name, text in named.items():
        fields[names[name]] = text
    return fields


def encode_slot(fields):
    slot = bytearray(CARD_SLOT)
    for (offset, maximum, _, _), text in zip(FIELDS, fields):
        data = text.encode("cp437")
        assert len(data) <= maximum, text
        slot[offset] = len(data)
        slot[offset + 1:offset + 1 + len(data)] = data
    return bytes(slot)


def decode_slot(slot):
    """The 19 field texts of one slot; only the length bytes and the texts count."""
    assert len(slot) == CARD_SLOT, len(slot)
    return [slot[o + 1:o + 1 + slot[o]].decode("cp437") for o, _, _, _ in FIELDS]


def decode_cards(data):
    return [decode_slot(data[i:i + CARD_SLOT]) for i in range(0, len(data), CARD_SLOT)]


def mark_records(marks):
    return b"".join(m.to_bytes(2, "little") + bytes(MARK_RECORD - 2) for m in marks)


def decode_marks(data):
    return [int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), MARK_RECORD)]


def with_card_number(profile, card):
    """The profile's bytes with its .KARTE line set to card."""
    return re.sub(rb"\.KARTE   :-?\d+\r\n", b".KARTE   :%d\r\n" % card, profile)


def card_shown(screen, fields, mark=None):
    """True when the form shows these 19 texts, each followed by blanks to the field's width,
    and (unless mark is None) "*" or a blank in the mark cell."""
    for (_, maximum, col, row), text in zip(FIELDS, fields):
        if screen.text(row, col, maximum) != text.ljust(maximum):
            return False
    if mark is not None and screen.cell(*MARK_CELL).char != ("*" if mark == 1 else " "):
        return False
    return True


class BellCounter:
    """Counts the program's bells through a tmux hook that appends a line to a file."""

    def __init__(self, tmux, directory):
        self.path = os.path.join(directory, "bells")
        open(self.path, "w").close()
        tmux._tmux("set-hook", "-g", "alert-bell", f"run-shell \"echo >> '{self.path}'\"")

    def count(self):
        with open(self.path) as f:
            return len(f.read().splitlines())

    def wait_for(self, count, timeout=3):
        deadline = time.monotonic() + timeout
        while self.count() < count and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(0.2)  # a bell too many would show up by now
        return self.count()
