/*
 * Feeds raw terminal bytes to a KeyDecoder and compares the key, mouse and paste events that come
 * out with the expected ones. Feed takes the bytes in pieces of any length, Next hands out
 * finished events until there are none, and Timeout settles whatever is still waiting for more
 * bytes. The table tests go through Decode, which uses a fresh decoder for each input. Tests of
 * split input, strings and pastes keep one decoder over several feeds and look at Pending and
 * InsideString in between, because its state must survive from one Feed to the next.
 */
#include "screen/key_decoder.hh"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace bukiva {
namespace {

// A key as a character and a scan code. A typed character has scan 0, an extended key has ch 0,
// and a few keys carry both: 'a' is (97,0), F1 is (0,59), Enter is (13,28).
struct Pair {
  int ch, scan;
  bool operator==(const Pair&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Pair.
// Without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const Pair& p, std::ostream* os) { *os << "(" << p.ch << "," << p.scan << ")"; }

// Empties the decoder's queue but keeps only the keys. Mouse and paste events vanish here without
// a failure, so tests that care about those use Reports or Events.
std::vector<Pair> Keys(KeyDecoder& decoder) {
  std::vector<Pair> keys;
  while (auto event = decoder.Next()) {
    if (event->kind == InputEvent::Kind::Key) keys.push_back({event->ch, event->scan});
  }
  return keys;
}

// Everything the bytes give once the Esc wait has run out.
std::vector<Pair> Decode(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  // Needed for input that is also the start of something longer: a lone ESC becomes (27,1) and ESC
  // O becomes Alt+O only once the wait is over.
  decoder.Timeout();
  return Keys(decoder);
}

// An empty keys list means that the bytes must be swallowed without giving any key.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<Pair> keys;
};

std::vector<Pair> Ext(int scan) { return {{0, scan}}; }

// Literals such as "\x1b" "e" are split because a hex escape takes in all hex digits that follow
// it. Rows for dropped sequences often end in an ordinary letter, which shows that exactly the
// sequence was eaten and not the key after it. Characters come out in code page 437: C3 A4 is ä,
// so 132. A modifier parameter is one plus Shift 1, Alt 2 and Ctrl 4, so 7 is Ctrl+Alt, and F2
// with it gives 104 + 1 = 105.
const Case kCases[] = {
    // xterm, VTE, Konsole and tmux (tmux-256color) share most sequences.
    {"xterm F1", "\x1bOP", Ext(59)},
    {"xterm F2", "\x1bOQ", Ext(60)},
    {"xterm F3", "\x1bOR", Ext(61)},
    {"xterm F4", "\x1bOS", Ext(62)},
    {"xterm F5", "\x1b[15~", Ext(63)},
    {"xterm F6", "\x1b[17~", Ext(64)},
    {"xterm F7", "\x1b[18~", Ext(65)},
    {"xterm F8", "\x1b[19~", Ext(66)},
    {"xterm F9", "\x1b[20~", Ext(67)},
    {"xterm F10", "\x1b[21~", Ext(68)},
    {"xterm Shift+F1", "\x1b[1;2P", Ext(84)},
    {"xterm Shift+F4", "\x1b[1;2S", Ext(87)},
    {"xterm Shift+F5", "\x1b[15;2~", Ext(88)},
    {"xterm Shift+F10", "\x1b[21;2~", Ext(93)},
    {"xterm Ctrl+F1", "\x1b[1;5P", Ext(94)},
    {"xterm Ctrl+F10", "\x1b[21;5~", Ext(103)},
    {"xterm Alt+F1", "\x1b[1;3P", Ext(104)},
    {"xterm Alt+F10", "\x1b[21;3~", Ext(113)},
    {"xterm Ctrl+Alt+F2 counts as Alt", "\x1b[1;7Q", Ext(105)},
    {"Konsole old Shift+F1", "\x1bO2P", Ext(84)},
    {"Konsole old Ctrl+F3", "\x1bO5R", Ext(96)},
    {"xterm Home", "\x1b[H", Ext(71)},
    {"xterm app Home", "\x1bOH", Ext(71)},
    {"tmux Home", "\x1b[1~", Ext(71)},
    {"rxvt Home", "\x1b[7~", Ext(71)},
    {"xterm End", "\x1b[F", Ext(79)},
    {"xterm app End", "\x1bOF", Ext(79)},
    {"tmux End", "\x1b[4~", Ext(79)},
    {"rxvt End", "\x1b[8~", Ext(79)},
    {"Up", "\x1b[A", Ext(72)},
    {"app Up", "\x1bOA", Ext(72)},
    {"Down", "\x1b[B", Ext(80)},
    {"Right", "\x1b[C", Ext(77)},
    {"Left", "\x1b[D", Ext(75)},
    {"PgUp", "\x1b[5~", Ext(73)},
    {"PgDn", "\x1b[6~", Ext(81)},
    {"Ins", "\x1b[2~", Ext(82)},
    {"Del", "\x1b[3~", Ext(83)},
    {"Ctrl+Left", "\x1b[1;5D", Ext(115)},
    {"Ctrl+Right", "\x1b[1;5C", Ext(116)},
    {"Ctrl+End", "\x1b[1;5F", Ext(117)},
    {"tmux Ctrl+End", "\x1b[4;5~", Ext(117)},
    {"Ctrl+PgDn", "\x1b[6;5~", Ext(118)},
    {"Ctrl+Home", "\x1b[1;5H", Ext(119)},
    {"Ctrl+PgUp", "\x1b[5;5~", Ext(132)},
    {"Shift+Up is Up", "\x1b[1;2A", Ext(72)},
    {"old Ctrl+Left", "\x1b[5D", Ext(115)},
    {"Shift+Tab", "\x1b[Z", Ext(15)},
    // The Linux console.
    {"console F1", "\x1b[[A", Ext(59)},
    {"console F5", "\x1b[[E", Ext(63)},
    {"console Shift+F1", "\x1b[25~", Ext(84)},
    {"console Shift+F3", "\x1b[28~", Ext(86)},
    {"console Shift+F8", "\x1b[34~", Ext(91)},
    // Esc and Alt.
    {"lone Esc", "\x1b", {{27, 1}}},
    {"ESC ESC is one Esc", "\x1b\x1b", {{27, 1}}},
    {"Esc then a sequence", "\x1b\x1b[A", {{27, 1}, {0, 72}}},
    {"Esc then Enter", "\x1b\r", {{27, 1}, {13, 28}}},
    {"Alt+E", "\x1b" "e", Ext(18)},
    {"Alt+Shift+E", "\x1b" "E", Ext(18)},
    {"Alt+Q", "\x1bq", Ext(16)},
    {"Alt+M", "\x1bm", Ext(50)},
    {"Alt+O alone", "\x1bO", Ext(24)},
    {"Alt+1", "\x1b" "1", Ext(120)},
    {"Alt+0", "\x1b" "0", Ext(129)},
    // Characters.
    {"Enter CR", "\r", {{13, 28}}},
    {"Enter LF", "\n", {{13, 28}}},
    {"Backspace DEL", "\x7f", {{8, 14}}},
    {"Backspace BS", "\b", {{8, 14}}},
    {"Tab", "\t", {{9, 15}}},
    {"Ctrl+Y", "\x19", {{25, 21}}},
    {"letters", "aZ ", {{'a', 0}, {'Z', 0}, {' ', 0}}},
    {"umlaut", "\xc3\xa4", {{132, 0}}},
    {"sharp s", "\xc3\x9f", {{225, 0}}},
    {"euro has no code", "\xe2\x82\xac", {}},
    {"control glyph not typeable", "\xe2\x98\xba", {}},
    {"broken UTF-8 dropped", "\xc3" "a\xff", {{'a', 0}}},
    // Whatever is unknown goes, whole.
    {"F11 dropped", "\x1b[23~", {}},
    {"unknown tilde", "\x1b[99~x", {{'x', 0}}},
    {"unknown final", "\x1b[1;5Xy", {{'y', 0}}},
    {"device reply", "\x1b[?1;2cz", {{'z', 0}}},
    {"focus report", "\x1b[I", {}},
    {"old mouse report", "\x1b[M !!a", {{'a', 0}}},
    {"unknown SS3", "\x1bOzq", {{'q', 0}}},
    {"overlong parameters", "\x1b[" + std::string(500, '1') + "~k", {{'k', 0}}},
    {"unfinished CSI", "\x1b[1;", {}},
    // Terminal strings go whole, up to BEL or ST; their letters are never keys.
    {"OSC title with BEL", "\x1b]0;title\x07" "e", {{'e', 0}}},
    {"OSC colour reply with ST", "\x1b]11;rgb:0000/0000/0000\x1b\\e", {{'e', 0}}},
    {"DCS with ST", "\x1bP1$r0m\x1b\\e", {{'e', 0}}},
    {"APC with ST", "\x1b_Gi=1;OK\x1b\\e", {{'e', 0}}},
    {"PM with BEL", "\x1b^privacy\x07" "e", {{'e', 0}}},
    {"SOS with ST", "\x1bXstart of string\x1b\\e", {{'e', 0}}},
    {"string with UTF-8 title", "\x1b]2;K\xc3\xa4se\x07" "e", {{'e', 0}}},
    {"string cancelled by CAN", "\x1b]0;ab\x18" "e", {{'e', 0}}},
    {"string broken off by a key", "\x1b]0;ab\x1b[Ae", {{0, 72}, {'e', 0}}},
    {"unterminated string ends at the wait", "\x1b]0;title", {}},
    {"Alt+Shift+P alone", "\x1bP", Ext(25)},
    {"Alt+Shift+X alone", "\x1bX", Ext(45)},
    {"Esc then ] alone", "\x1b]", {{27, 1}, {']', 0}}},
    {"Esc then a string", "\x1b\x1b]0;Kl\x07", {{27, 1}}},
};

class DecoderCase : public testing::TestWithParam<Case> {};

TEST_P(DecoderCase, GivesThePcPair) { EXPECT_EQ(Decode(GetParam().bytes), GetParam().keys); }

INSTANTIATE_TEST_SUITE_P(Sequences, DecoderCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (char c : std::string(info.param.name)) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants them unique, so two case names must not differ in
                             // punctuation alone. The cast is there because isalnum is undefined
                             // for negative char values.
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

// The whole function-key part of the scan-code table, as each terminal sends it: F1-F10 plain
// (59-68), with Shift (84-93), Ctrl (94-103) and Alt (104-113).
TEST(KeyDecoder, EveryFunctionKeyOfEveryTerminal) {
  // xterm, VTE (GNOME Terminal), Konsole and tmux: SS3 P-S for F1-F4, CSI n ~ from F5 on; a
  // modifier goes in as "1;m" or ";m" (2 Shift, 5 Ctrl, 3 Alt).
  const std::string ss3 = "PQRS";
  // Indexed by f - 4, as F1 to F4 have no entry. The numbers are not contiguous: 16 is left out
  // between F5 and F6.
  const int tilde[] = {15, 17, 18, 19, 20, 21};
  const struct {
    int modifier, first_scan;
  } kModifiers[] = {{1, 59}, {2, 84}, {5, 94}, {3, 104}};
  for (const auto& m : kModifiers) {
    // For Ctrl+F7, f is 6, tilde[2] is 18, the bytes are ESC [ 18 ; 5 ~ and the expected scan code
    // is 94 + 6 = 100.
    for (int f = 0; f < 10; ++f) {
      std::string bytes;
      if (f < 4) {
        // Only the unmodified F1 to F4 use SS3; with a modifier they turn into CSI 1 ; m and the
        // same letter. The std::string around the literal matters, since a plain literal plus a
        // char would be pointer arithmetic.
        bytes = m.modifier == 1 ? std::string("\x1bO") + ss3[f]
                                : "\x1b[1;" + std::to_string(m.modifier) + ss3[f];
      } else {
        bytes = "\x1b[" + std::to_string(tilde[f - 4]) +
                (m.modifier == 1 ? "" : ";" + std::to_string(m.modifier)) + "~";
      }
      EXPECT_EQ(Decode(bytes), Ext(m.first_scan + f)) << "F" << f + 1 << " modifier " << m.modifier;
    }
  }
  // The Linux console: F1-F5 as CSI [ A-E, F6-F10 as xterm, Shift+F1-F8 as F13-F20.
  for (int f = 0; f < 5; ++f) {
    EXPECT_EQ(Decode(std::string("\x1b[[") + char('A' + f)), Ext(59 + f)) << "console F" << f + 1;
  }
  // Numbers 27 and 30 are skipped, so the scan code has to come from the position in this list: 28
  // is at index 2 and gives 84 + 2 = 86.
  const int shifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int f = 0; f < 8; ++f) {
    EXPECT_EQ(Decode("\x1b[" + std::to_string(shifted[f]) + "~"), Ext(84 + f))
        << "console Shift+F" << f + 1;
  }
  // Its cursor block, and Alt with every letter (scan codes of the PC keyboard rows).
  const struct {
    const char* bytes;
    int scan;
  } kConsole[] = {{"\x1b[1~", 71}, {"\x1b[4~", 79}, {"\x1b[2~", 82},
                  {"\x1b[3~", 83}, {"\x1b[5~", 73}, {"\x1b[6~", 81}};
  // The message leaves out the leading ESC, which would otherwise reach the terminal that shows
  // the failure.
  for (const auto& k : kConsole) EXPECT_EQ(Decode(k.bytes), Ext(k.scan)) << k.bytes + 1;
  const std::string rows = "qwertyuiopasdfghjklzxcvbnm";
  // Must run in step with rows, one scan code per letter. The codes jump where a keyboard row
  // ends: Q to P are 16-25, A to L 30-38, Z to M 44-50.
  const int scans[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                       33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(Decode(std::string("\x1b") + rows[i]), Ext(scans[i])) << "Alt+" << rows[i];
  }
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyDecoder decoder;
  decoder.Feed("\x1b");
  EXPECT_TRUE(decoder.Pending());
  // No event may come out yet, because the next byte could still turn this ESC into a sequence or
  // an Alt key.
  EXPECT_FALSE(decoder.Next());
  decoder.Timeout();
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(Keys(decoder), (std::vector<Pair>{{27, 1}}));
}

TEST(KeyDecoder, SequenceSplitAcrossFeeds) {
  KeyDecoder decoder;
  decoder.Feed("x\x1b[1;");
  EXPECT_TRUE(decoder.Pending());
  // Finishes Ctrl+Left (115) and at once leaves a new half behind, the lead byte of a two-byte
  // UTF-8 character. Pending has to report that as well as an unfinished escape sequence.
  decoder.Feed("5D\xc3");
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed("\xa4");
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(Keys(decoder), (std::vector<Pair>{{'x', 0}, {0, 115}, {132, 0}}));
}

TEST(KeyDecoder, AddedSequenceWinsAndWaitsForItsEnd) {
  KeyDecoder decoder;
  decoder.AddSequence("\x1b[11^", {0, 59});
  decoder.AddSequence("\x7f", {0, 1});  // single bytes are refused
  decoder.Feed("\x1b[11");
  EXPECT_TRUE(decoder.Pending());
  // The DEL after the added sequence still comes out as Backspace (8,14) and not as (0,1), which
  // shows that the single-byte entry had no effect.
  decoder.Feed("^\x7f");
  EXPECT_EQ(Keys(decoder), (std::vector<Pair>{{0, 59}, {8, 14}}));
}

TEST(KeyDecoder, Latin1Input) {
  KeyDecoder decoder;
  decoder.SetUtf8(false);
  // As UTF-8, E4 would be a lead byte waiting for two more. With UTF-8 off it is ä by itself, and
  // 80, a C1 control, is dropped.
  decoder.Feed("\xe4\x80");
  EXPECT_EQ(Keys(decoder), (std::vector<Pair>{{132, 0}}));
}

// left and right say which buttons are down after the report, not which one changed. wheel is -1
// for up, 1 for down and 0 otherwise.
struct Report {
  int column, row;
  bool left, right;
  int wheel;
  bool operator==(const Report&) const = default;
};

void PrintTo(const Report& r, std::ostream* os) {
  *os << "(" << r.column << "," << r.row << " L" << r.left << " R" << r.right << " W" << r.wheel
      << ")";
}

// The decoder is local, so each call starts with both buttons up. Timeout is not called, so the
// reports have to be complete in the given bytes.
std::vector<Report> Reports(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  std::vector<Report> reports;
  while (auto event = decoder.Next()) {
    EXPECT_EQ(event->kind, InputEvent::Kind::Mouse);
    reports.push_back({event->column, event->row, event->left, event->right, event->wheel});
  }
  return reports;
}

// In SGR reports the button number is 0 for left and 2 for right, 32 is added for motion, and the
// final letter is M for a press or motion and m for a release. A report names one button only, so
// the decoder has to remember the other: the third report speaks of the right button, yet left is
// still true in the result.
TEST(KeyDecoder, SgrMouseTracksButtons) {
  EXPECT_EQ(Reports("\x1b[<0;10;5M"       // left pressed
                    "\x1b[<32;11;5M"      // dragged
                    "\x1b[<2;11;6M"       // right pressed too
                    "\x1b[<0;11;6m"       // left released
                    "\x1b[<2;12;6m"),     // right released
            (std::vector<Report>{{10, 5, true, false, 0},
                                 {11, 5, true, false, 0},
                                 {11, 6, true, true, 0},
                                 {11, 6, false, true, 0},
                                 {12, 6, false, false, 0}}));
}

TEST(KeyDecoder, SgrMouseWheelAndPlainMotion) {
  // Four reports give three events: 64 and 65 are the wheel, 35 is motion (32) with no button (3),
  // and 66 is dropped.
  EXPECT_EQ(Reports("\x1b[<64;3;4M\x1b[<65;3;4M\x1b[<35;80;25M\x1b[<66;3;4M"),
            (std::vector<Report>{{3, 4, false, false, -1},
                                 {3, 4, false, false, 1},
                                 {80, 25, false, false, 0}}));
}

TEST(KeyDecoder, MotionWithoutButtonsClearsAMissedRelease) {
  // No release arrives for the left button here. Code 35 says that nothing is held, and that has
  // to override the remembered press.
  EXPECT_EQ(Reports("\x1b[<0;1;1M\x1b[<35;2;1M"),
            (std::vector<Report>{{1, 1, true, false, 0}, {2, 1, false, false, 0}}));
}

// Pastes: everything the decoder gives, keys as pairs and pastes as "[text]".
std::vector<std::string> Events(KeyDecoder& decoder) {
  std::vector<std::string> events;
  while (auto event = decoder.Next()) {
    if (event->kind == InputEvent::Kind::Paste) events.push_back("[" + event->text + "]");
    if (event->kind == InputEvent::Kind::Key) {
      // A key without a character shows as "scan 72" or the like, so it can't be mistaken for
      // typed text. Mouse events are left out.
      events.push_back(event->ch != 0 ? std::string(1, static_cast<char>(event->ch))
                                      : "scan " + std::to_string(event->scan));
    }
  }
  return events;
}

using Strings = std::vector<std::string>;

TEST(KeyDecoder, PasteIsOneEventNeverKeys) {
  KeyDecoder decoder;
  // Letters that would be menu keys, a line end and a tab, a Ctrl+Z and an Esc inside.
  decoder.Feed("x\x1b[200~Kl\r\nJa\tn\x1a\x1b\nE\x1b[201~y");
  EXPECT_FALSE(decoder.Pending());
  // CR LF counts as one line end and becomes one space, as do the tab and the single LF. Ctrl+Z
  // and the ESC inside are dropped, and that ESC does not end the paste, since only the full end
  // marker does.
  EXPECT_EQ(Events(decoder), (Strings{"x", "[Kl Ja n E]", "y"}));
}

TEST(KeyDecoder, PasteSplitAcrossReads) {
  KeyDecoder decoder;
  // The cuts fall inside the start marker, between the two bytes of ü and twice inside the end
  // marker. After "01" only the final ~ is missing, so the decoder must still count as inside the
  // paste.
  for (const char* part : {"\x1b[20", "0~M\xc3", "\xbcller\x1b[2", "01", "~", "z"}) {
    decoder.Feed(part);
    if (std::string_view(part) == "01") {
      EXPECT_TRUE(decoder.InsideString());
      EXPECT_TRUE(decoder.Pending());
    }
  }
  EXPECT_EQ(Events(decoder), (Strings{"[M\x81ller]", "z"}));
}

TEST(KeyDecoder, UnterminatedPasteEndsAtTheWait) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[200~abc\x1b[20");
  EXPECT_EQ(Events(decoder), Strings{});
  EXPECT_TRUE(decoder.InsideString());
  decoder.Timeout();
  EXPECT_FALSE(decoder.Pending());
  decoder.Feed("q");
  // The broken-off end marker turns out to be text: its ESC is dropped as a control character and
  // "[20" stays. The outer brackets come from Events. The q fed after the wait is a key again.
  EXPECT_EQ(Events(decoder), (Strings{"[abc[20]", "q"}));
}

TEST(KeyDecoder, LongPasteIsCutAndItsRestDropped) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[200~");
  const std::string chunk(4000, 'a');
  // This sends 200000 letters. Whatever exceeds kMaxPaste must neither lengthen the event nor come
  // out as keys, and the end marker must still be recognised afterwards.
  for (int i = 0; i < 50; ++i) decoder.Feed(chunk);
  decoder.Feed("\x1b[201~b");
  const Strings events = Events(decoder);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], "[" + std::string(kMaxPaste, 'a') + "]");
  EXPECT_EQ(events[1], "b");
}

TEST(KeyDecoder, PastedTextOfEveryKind) {
  // text is in code page 437, where \x84 is ä and \xe1 is ß. Each line end gives one space whether
  // it is CR LF, CR or LF, so two CR LF pairs give two spaces. Characters without a code are left
  // out with no substitute.
  const struct {
    std::string raw;
    bool utf8;
    std::string text;
  } kCases[] = {
      {"a\r\nb\rc\nd\te", true, "a b c d e"},
      {"\r\n\r\n", true, "  "},
      {"\xc3\xa4\xc3\x9f\xe2\x82\xac!", true, "\x84\xe1!"},  // no euro in code page 437
      {"\x01\x7f\xc2\x85\xe2\x98\xbax", true, "x"},  // controls and control glyphs go
      {"\xe4\x85\xdf", false, "\x84\xe1"},              // Latin-1, a C1 control dropped
  };
  for (const auto& c : kCases) EXPECT_EQ(PastedText(c.raw, c.utf8), c.text) << c.raw;
}

TEST(KeyDecoder, StringSplitAcrossReads) {
  KeyDecoder decoder;
  // The closing ST is itself two bytes, ESC and a backslash, and is cut in the middle here. The
  // ESC at the end of a piece must not be taken for an Esc key.
  for (const char* part : {"\x1b", "]0;ti", "tle\x1b", "\\", "e"}) decoder.Feed(part);
  EXPECT_EQ(Keys(decoder), (std::vector<Pair>{{'e', 0}}));
  decoder.Feed("\x1bP");  // DCS or Alt+Shift+P: the next byte decides
  EXPECT_TRUE(decoder.Pending());
  // A further byte makes ESC P the start of a string. Had the wait run out instead, it would have
  // been Alt+Shift+P, as in the table above.
  decoder.Feed("1$r");
  EXPECT_TRUE(decoder.InsideString());
  decoder.Feed("\x07q");
  EXPECT_EQ(Keys(decoder), (std::vector<Pair>{{'q', 0}}));
}

TEST(KeyDecoder, LongStringIsSkippedWithoutKeepingIt) {
  KeyDecoder decoder;
  decoder.Feed("\x1b]52;c;");
  const std::string chunk(4096, 'Q');
  // Each Q would be a key if the decoder lost track of the string at some point between two feeds.
  for (int i = 0; i < 256; ++i) decoder.Feed(chunk);  // a megabyte of clipboard reply
  EXPECT_TRUE(decoder.InsideString());
  decoder.Feed("\x07" "e");
  EXPECT_EQ(Keys(decoder), (std::vector<Pair>{{'e', 0}}));
}

TEST(KeyDecoder, SurvivesRandomBytes) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(4711);
  const std::string alphabet = "\x1b[O<;~0123456789MmABCDPHF\xc3\xa4\xe2\x82\x7f\r]\\\x07";
  KeyDecoder decoder;
  decoder.AddSequence("\x1b[11^", {0, 59});
  for (int round = 0; round < 3000; ++round) {
    std::string chunk;
    int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) {
      // About a quarter of the bytes are arbitrary. The rest come from characters that make up
      // real sequences, so that the input gets deep into the decoder's states instead of being
      // mostly plain text.
      chunk += random() % 4 == 0 ? static_cast<char>(random() % 256)
                                 : alphabet[random() % alphabet.size()];
    }
    decoder.Feed(chunk);
    // Running the wait out only in some rounds lets unfinished sequences carry over into the next
    // chunk.
    if (round % 7 == 0) decoder.Timeout();
    while (decoder.Next()) {
    }
  }
  decoder.Timeout();
  EXPECT_FALSE(decoder.Pending());
  // Still decodes normally afterwards.
  decoder.Feed("\x1b[A");
  EXPECT_EQ(Keys(decoder), (std::vector<Pair>{{0, 72}}));
}

}  // namespace
}  // namespace bukiva
