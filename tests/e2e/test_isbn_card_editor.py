"""F5 in the card editor: the ISBN looked up at a local server that plays the two sources,
empty fields filled and typed ones kept, Esc during a slow answer, and the messages."""

import unittest

from book_server import Answer, BookServer, fixture
from bukiva_case import BukivaTestCase
from card_slots import card, card_shown, decode_cards, encode_slot, mark_records

SHOWN = card(author="Fontane, Theodor", title="Effi Briest")
NOVEL_ISBN = "978-3-15-009900-1"
WAITING = "ISBN wird nachgeschlagen ... (Esc bricht ab)"
ISBN_ROW = 12


class IsbnInCardEditor(BukivaTestCase):

    def start_new_card(self, server, **env):
        self.write_file("K.BIB", encode_slot(SHOWN))
        self.write_file("K.TAG", "0\r\n")
        self.write_file("K.MAR", mark_records([0]))
        self.write_profile(workfile="K.BIB")
        tmux = self.start(env=dict(server.env(), **env))
        tmux.wait_for(lambda s: card_shown(s, SHOWN), timeout=5)
        tmux.send("F4")
        self.wait_editing(tmux, 4)
        return tmux

    def wait_editing(self, tmux, row, width=None):
        """Waits until the line editor runs on the left-column field of row: black on cyan."""
        width = width or (20 if row == ISBN_ROW else 50)

        def editing(s):
            return all(s.pc_colours(c, row) == (0, 3) for c in range(17, 17 + width))
        editing.__name__ = f"line editor in row {row}"
        return tmux.wait_for(editing, timeout=5)

    def go_to_isbn(self, tmux):
        tmux.send(*["Enter"] * 7)
        self.wait_editing(tmux, ISBN_ROW)

    def end_and_read_new_card(self, tmux):
        tmux.send("Escape")
        tmux.wait_for(lambda s: s.text(25).strip() and not s.contains(WAITING), timeout=5)
        self.assertEqual(self.quit(tmux), 0)
        cards = decode_cards(self.read_file("K.BIB"))
        self.assertEqual(len(cards), 2)
        return cards[1]

    def test_f5_fills_the_empty_fields_and_keeps_the_typed_ones(self):
        with BookServer() as server:
            server.dnb["9783150099001"] = Answer(fixture("dnb_novel.xml"))
            tmux = self.start_new_card(server)
            tmux.type("Eigener Autor")
            self.go_to_isbn(tmux)
            tmux.type(NOVEL_ISBN)
            tmux.send("F5")
            # The form shows the record at once, and the editing goes on in the ISBN field.
            filled = self.wait_editing(tmux, ISBN_ROW)
            tmux.wait_for("Der Stechlin", row=5, col=17)
            self.assertTrue(filled.contains("Eigener Autor", row=4, col=17))
            tmux.send("End")  # still editing the ISBN field
            tmux.type("X")
            tmux.wait_for(NOVEL_ISBN + "X", row=ISBN_ROW, col=17)
            tmux.send("BSpace")
            new = self.end_and_read_new_card(tmux)
            self.assertEqual(server.asked(), [("dnb", "9783150099001")])
        expected = ["Eigener Autor", "Der Stechlin", "Roman",
                    "Reclams Universal-Bibliothek Nr. 9900", "Adel", "Reclam, Stuttgart", " ",
                    NOVEL_ISBN, "2013", "3", "479", "7,80"] + [""] * 7
        self.assertEqual(new, expected)

    def test_esc_while_the_source_is_slow_leaves_the_card_as_it_was(self):
        with BookServer() as server:
            server.dnb["9783150099001"] = Answer(fixture("dnb_novel.xml"), delay=30)
            tmux = self.start_new_card(server)
            tmux.type("Autor")
            self.go_to_isbn(tmux)
            tmux.type(NOVEL_ISBN)
            tmux.send("F5")
            tmux.wait_for(WAITING, row=13)
            tmux.send("Escape")
            tmux.wait_for(lambda s: not s.contains(WAITING), timeout=5)
            self.wait_editing(tmux, ISBN_ROW)
            tmux.send("Enter")  # the program goes on at once: the next field takes the keys
            tmux.wait_for(lambda s: all(s.pc_colours(c, 13) == (0, 3) for c in range(17, 21)),
                          timeout=5)
            new = self.end_and_read_new_card(tmux)
        self.assertEqual(new, ["Autor"] + [" "] * 6 + [NOVEL_ISBN, " "] + [""] * 10)

    def test_messages_for_no_isbn_a_wrong_one_an_unknown_one_and_a_silent_source(self):
        with BookServer() as server:
            server.dnb["9783111111117"] = Answer(fixture("dnb_novel.xml"), delay=30)
            tmux = self.start_new_card(server, BUKIVA_ISBN_TIMEOUT="1")
            cases = [
                ("", "Bitte zuerst die ISBN eingeben.", []),
                ("978-3-15-009900-2", "ISBN ungültig: Prüfziffer falsch.", []),
                ("9783000000010", "Zu dieser ISBN wurde nichts gefunden.",
                 [("dnb", "9783000000010"), ("openlibrary", "9783000000010")]),
                ("9783111111117",
                 f"Keine Verbindung zu 127.0.0.1:{server.port}: keine Antwort in 1 Sekunden",
                 [("dnb", "9783111111117"), ("openlibrary", "9783111111117")]),
            ]
            self.go_to_isbn(tmux)
            for isbn, message, asked in cases:
                with self.subTest(isbn=isbn):
                    before = len(server.asked())
                    tmux.send("C-y")
                    tmux.type(isbn)
                    tmux.send("F5")
                    tmux.wait_for(message, row=12, timeout=10)
                    tmux.send("Enter")
                    self.wait_editing(tmux, ISBN_ROW)
                    self.assertEqual(server.asked()[before:], asked)
            tmux.send("Up", "Up", "Up", "Up", "Up", "Up", "Up")
            self.wait_editing(tmux, 4)
            tmux.type("Autor")
            new = self.end_and_read_new_card(tmux)
        self.assertEqual(new[1], " ")  # nothing was filled in


if __name__ == "__main__":
    unittest.main()
