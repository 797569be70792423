/*
 * Runs EditText and EditDigits against a scripted terminal and checks the result, the field on the
 * screen, the cursor and the colours. A test first queues keys, pastes and Check callbacks in the
 * fixture and then calls the editor, which works through that script until a key ends the edit; so
 * the script has to be complete, with an ending key, before the call. Results are code page 437
 * text, one byte per screen cell. The insert switch lives in the fixture's state and outlasts a
 * single edit, which is why tests set it beforehand or look at it afterwards.
 */
#include "editing/line_editor.hh"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "text/cp437.hh"
#include "tests/support/editor_fixture.hh"

namespace bukiva {
namespace {

using test::EditorFixture;

// Away from the left edge, so that a test can also look at the cell before the field.
constexpr int kColumn = 17;
constexpr int kRow = 5;

struct KeyCase {
  const char* name;
  bool digits;       // EditDigits instead of EditText
  bool insert_mode;  // the program-wide switch before the edit
  int maximum;
  const char* initial;
  const char* keys;  // {Enter} is pressed after these
  const char* text;  // code page 437 result, also what the field cells show
  // Counted from 1. It can reach maximum + 1 after typing or Ctrl+Right fills the field, while
  // Right stops at maximum: "abc" typed into a field of 3 leaves 4, but Right on a full "abcd" in
  // a field of 4 stays at 4. End stops on the last character once the text is within one cell of
  // the maximum.
  int p;             // cursor position at the end
};

// Lets GoogleTest show the case name in its messages instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const KeyCase& c) { return out << c.name; }

class LineEditorKeys : public ::testing::TestWithParam<KeyCase> {};

// In OverwriteThenAppend, two Rights put the cursor on the c of "abc", x replaces it and y is
// appended. That gives "abxy" with p 5, so the screen cursor must be in column 17 + 5 - 1 = 21.
TEST_P(LineEditorKeys, TextCursorAndFieldCells) {
  const KeyCase& c = GetParam();
  EditorFixture f;
  f.state.insert_mode = c.insert_mode;
  f.Keys(c.keys).Keys("{Enter}");
  EditResult r = c.digits ? EditDigits(f.editor, kColumn, kRow, c.maximum, c.initial)
                          : EditText(f.editor, kColumn, kRow, c.maximum, c.initial);
  const std::string expected = c.text;
  EXPECT_EQ(r.text, expected);
  EXPECT_EQ(r.length, static_cast<int>(expected.size()));
  EXPECT_EQ(r.exit_code, 13);
  EXPECT_EQ(f.screen.CursorColumn(), kColumn + c.p - 1);
  EXPECT_EQ(f.screen.CursorRow(), kRow);
  // Every redraw keeps the field showing the text, blank after it.
  EXPECT_EQ(f.Text(kColumn, kRow, c.maximum),
            expected + std::string(c.maximum - expected.size(), ' '));
  // Fails if something in the middle of the script ended the edit early and left keys unread.
  EXPECT_TRUE(f.terminal.ScriptDone());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, LineEditorKeys, ::testing::Values(
    KeyCase{"EnterAtOnce", false, false, 10, "abc", "", "abc", 1},
    KeyCase{"AppendToEmpty", false, false, 10, "", "hello", "hello", 6},
    KeyCase{"OverwriteThenAppend", false, false, 10, "abc", "{Right*2}xy", "abxy", 5},
    KeyCase{"HomeAfterEnd", false, false, 10, "abc", "{End}{Home}", "abc", 1},
    KeyCase{"LeftStopsAtStart", false, false, 10, "abc", "{Left}", "abc", 1},
    KeyCase{"RightStopsAfterText", false, false, 10, "abc", "{Right*5}", "abc", 4},
    KeyCase{"RightStopsOnLastCell", false, false, 4, "abcd", "{Right*5}", "abcd", 4},
    KeyCase{"EndAfterText", false, false, 10, "abc", "{End}", "abc", 4},
    KeyCase{"EndOnLastCharWhenMMinus1", false, false, 4, "abc", "{End}", "abc", 3},
    KeyCase{"EndOnLastCharWhenFull", false, false, 3, "abc", "{End}", "abc", 3},
    KeyCase{"RightReachesMAfterEnd", false, false, 4, "abc", "{End}{Right}", "abc", 4},
    KeyCase{"EndOnEmpty", false, false, 10, "", "{End}", "", 1},
    KeyCase{"DelOnLastChar", false, false, 10, "abc", "{Right*2}{Del}", "ab", 3},
    KeyCase{"DelInMiddle", false, false, 10, "abcd", "{Right}{Del}", "acd", 2},
    KeyCase{"DelAfterTextNothing", false, false, 10, "abc", "{End}{Del}", "abc", 4},
    KeyCase{"BackspaceAtStartNothing", false, false, 10, "abc", "{BS}", "abc", 1},
    KeyCase{"BackspaceAtEnd", false, false, 10, "abc", "{End}{BS}", "ab", 3},
    KeyCase{"BackspaceInMiddle", false, false, 10, "abc", "{Right*2}{BS}", "ac", 2},
    KeyCase{"BackspaceAfterFullField", false, false, 3, "", "abc{BS}", "ab", 3},
    KeyCase{"CtrlYEmpties", false, false, 10, "abc", "{Right}{CtrlY}", "", 1},
    KeyCase{"CtrlYThenType", false, false, 10, "abc", "{CtrlY}z", "z", 2},
    KeyCase{"CtrlLeftFromSecondWord", false, false, 10, "abc def", "{Right*5}{CtrlLeft}", "abc def", 5},
    KeyCase{"CtrlLeftFromWordStart", false, false, 10, "abc def", "{Right*4}{CtrlLeft}", "abc def", 1},
    KeyCase{"CtrlLeftAtStart", false, false, 10, "abc def", "{CtrlLeft}", "abc def", 1},
    KeyCase{"CtrlRightToNextWord", false, false, 10, "abc def", "{CtrlRight}", "abc def", 5},
    KeyCase{"CtrlRightPastEnd", false, false, 10, "abc def", "{Right*4}{CtrlRight}", "abc def", 8},
    KeyCase{"CtrlRightOnFullField", false, false, 3, "abc", "{CtrlRight}", "abc", 4},
    KeyCase{"FullFieldIgnoresMore", false, false, 3, "", "abcdef", "abc", 4},
    KeyCase{"InsertInMiddle", false, true, 10, "abc", "{Right}x", "axbc", 3},
    KeyCase{"InsertOnFullFieldDropsLast", false, true, 3, "abc", "{Right}x", "axb", 3},
    KeyCase{"InsertAtEndAppends", false, true, 10, "abc", "{End}de", "abcde", 6},
    KeyCase{"InsToggledOn", false, false, 10, "abc", "{Ins}{Right}x", "axbc", 3},
    KeyCase{"InsToggledTwice", false, false, 10, "abc", "{Ins*2}{Right}x", "axc", 3},
    KeyCase{"RejectedCharacters", false, false, 20, "", "#$'@[\\]^{LBrace}|{RBrace}~{Tab}é", "", 1},
    KeyCase{"IgnoredExtendedKeys", false, false, 10, "abc", "{AltE}{CtrlEnd}", "abc", 1},
    KeyCase{"DigitsPrice", true, false, 10, "", "1.250,50", "1.250,50", 9},
    KeyCase{"DigitsIgnoreLettersAndMinus", true, false, 10, "", "1a-2 b", "12", 3},
    KeyCase{"DigitsOverwriteDespiteInsertMode", true, true, 10, "123", "{Right}9", "193", 3},
    KeyCase{"DigitsInsIgnored", true, false, 10, "123", "{Ins}{Right}9", "193", 3},
    KeyCase{"DigitsFullField", true, false, 4, "", "123456", "1234", 5}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(LineEditor, AcceptsExactlyTheTextCharacters) {
  EditorFixture f;
  std::string all;
  for (int ch = 32; ch < 127; ++ch) all += static_cast<char>(ch);
  f.terminal.Text(all).Text("äöüÄÖÜßéàñ£").Key(13);
  EditResult r = EditText(f.editor, 1, 1, 255, "");
  EXPECT_EQ(r.text,
            " !\"%&()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ"
            "_`abcdefghijklmnopqrstuvwxyz" +
                Cp("äöüÄÖÜß"));
}

TEST(LineEditor, ExitKeysReturnTheirScanCodes) {
  // Up, PgUp, Down and PgDn; the loops add F1 to F10 (59-68) and the same keys with Shift, Ctrl
  // and Alt (84-113).
  std::vector<uint8_t> exits = {72, 73, 80, 81};
  for (int scan = 59; scan <= 68; ++scan) exits.push_back(static_cast<uint8_t>(scan));
  for (int scan = 84; scan <= 113; ++scan) exits.push_back(static_cast<uint8_t>(scan));
  for (uint8_t scan : exits) {
    EditorFixture f;
    // The x overwrites the a before the exit key arrives, so "xbc" shows that leaving this way
    // keeps the edit.
    f.Keys("x").terminal.Scan(scan);
    EditResult r = EditText(f.editor, kColumn, kRow, 10, "abc");
    EXPECT_EQ(r.exit_code, scan);
    // Written as int because a uint8_t would be printed as a character.
    EXPECT_EQ(r.text, "xbc") << int{scan};
    EXPECT_TRUE(f.terminal.ScriptDone()) << int{scan};
  }
}

// Esc does not bring the initial text back. Right moves to the 9 of "1984", Del removes it, and
// "184" is returned together with code 27.
TEST(LineEditor, EscKeepsTheEditedText) {
  EditorFixture f;
  f.Keys("{Right}{Del}{Esc}");
  EditResult r = EditDigits(f.editor, kColumn, kRow, 4, "1984");
  EXPECT_EQ(r.exit_code, 27);
  EXPECT_EQ(r.text, "184");
  EXPECT_EQ(r.length, 3);
}

TEST(LineEditor, EditDigitsEndsOnTheSameKeys) {
  // Spelling out std::pair turns each literal into a const char*, which gives the elements one
  // common type; the loop over a braced list needs that.
  for (auto [keys, code] :
       {std::pair{"{ShiftF1}", 84}, std::pair{"{AltF10}", 113}, std::pair{"{F1}", 59},
        std::pair{"{Up}", 72}, std::pair{"{Down}", 80}}) {
    EditorFixture f;
    f.Keys(keys);
    EXPECT_EQ(EditDigits(f.editor, kColumn, kRow, 4, "").exit_code, code) << keys;
  }
}

TEST(LineEditor, StartDrawsFieldAndPutsHalfCursorOnFirstCell) {
  EditorFixture f;
  // Fills the row with marks in other colours, so that drawing outside the field would show.
  f.screen.WriteAt(1, kRow, 14, 1, std::string(80, '#'));
  f.state.insert_mode = true;
  // Runs when the editor asks for its first key, so it sees the field as drawn at the start,
  // before Enter ends the edit.
  f.terminal.Check([&] {
    // Eleven cells are read for a field of ten: three letters, seven blanks, and the untouched
    // mark right behind the field.
    EXPECT_EQ(f.Text(kColumn, kRow, 11), "abc       #");
    EXPECT_TRUE(f.RunHasAttr(kColumn, kRow, 10, MakeAttr(0, 3)));
    EXPECT_EQ(f.screen.At(kColumn + 10, kRow).attr, MakeAttr(14, 1));
    EXPECT_EQ(f.screen.At(kColumn - 1, kRow).ch, '#');
    EXPECT_EQ(f.screen.CursorColumn(), kColumn);
    EXPECT_EQ(f.screen.Cursor(), CursorShape::Half);  // even with insert mode on
  });
  f.Keys("{Enter}");
  EXPECT_EQ(EditText(f.editor, kColumn, kRow, 10, "abc").text, "abc");
}

TEST(LineEditor, InsSwitchesCursorShapeAndStaysOnForTheNextEdit) {
  EditorFixture f;
  f.Keys("{Ins}");
  f.terminal.Check([&] { EXPECT_EQ(f.screen.Cursor(), CursorShape::Block); });
  f.Keys("{Enter}");
  EditText(f.editor, kColumn, kRow, 10, "abc");
  EXPECT_TRUE(f.state.insert_mode);

  // The second edit starts with insert mode still on, but with the half cursor; the block appears
  // only when Ins turns the mode on during an edit. So x is inserted, giving "xabc", then Ins
  // switches to overwriting and y replaces the a: "xybc".
  f.terminal.Check([&] { EXPECT_EQ(f.screen.Cursor(), CursorShape::Half); });
  f.Keys("x{Ins}");
  f.terminal.Check([&] { EXPECT_EQ(f.screen.Cursor(), CursorShape::Half); });
  f.Keys("y{Enter}");
  EXPECT_EQ(EditText(f.editor, kColumn, kRow, 10, "abc").text, "xybc");
  EXPECT_FALSE(f.state.insert_mode);
}

struct ColourCase {
  const char* name;
  int video_mode;
  bool digits;
  uint8_t attr;
};

class LineEditorColours : public ::testing::TestWithParam<ColourCase> {};

// The editor sets its own text attribute while it runs and must put the caller's back at the end.
// The Check sees the first, the last line the second.
TEST_P(LineEditorColours, FieldInEditingColoursAndConsoleColoursRestored) {
  const ColourCase& c = GetParam();
  EditorFixture f(c.video_mode);
  f.screen.SetTextAttr(MakeAttr(14, 1));
  f.terminal.Check([&] { EXPECT_EQ(f.screen.TextAttr(), c.attr); });
  // Goes through different kinds of redraw: "1234" becomes "134" by Del, "114" by overwriting,
  // empty by Ctrl+Y and then "2". After that all six cells, blanks included, must have the editing
  // colours.
  f.Keys("{Right}{Del}1{CtrlY}2{Enter}");
  EditResult r = c.digits ? EditDigits(f.editor, kColumn, kRow, 6, "1234")
                          : EditText(f.editor, kColumn, kRow, 6, "1234");
  EXPECT_EQ(r.text, "2");
  EXPECT_TRUE(f.RunHasAttr(kColumn, kRow, 6, c.attr));
  EXPECT_EQ(f.screen.TextAttr(), MakeAttr(14, 1));
}

// Only in monochrome mode do the two editors differ: the digits field has the two colours of the
// text field swapped.
INSTANTIATE_TEST_SUITE_P(
    Modes, LineEditorColours,
    ::testing::Values(ColourCase{"ColourText", kColourMode, false, MakeAttr(0, 3)},
                      ColourCase{"ColourDigits", kColourMode, true, MakeAttr(0, 3)},
                      ColourCase{"MonoText", kMonochromeMode, false, MakeAttr(0, 7)},
                      ColourCase{"MonoDigits", kMonochromeMode, true, MakeAttr(7, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineEditor, InitialTextLongerThanFieldIsCut) {
  EditorFixture f;
  f.screen.WriteAt(1, kRow, 14, 1, std::string(80, '#'));
  f.Keys("{Enter}");
  EditResult r = EditText(f.editor, kColumn, kRow, 4, "abcdefgh");
  EXPECT_EQ(r.text, "abcd");
  // Reads one cell more than the field has, to show that the cut-off text was not drawn over what
  // follows.
  EXPECT_EQ(f.Text(kColumn, kRow, 5), "abcd#");
}

// A paste types into the field only; what does not go in is dropped with one beep in all.
TEST(LineEditorPaste, TypesIntoTheFieldAndBeepsOnceForWhatIsDropped) {
  // In the insert case, Right puts the cursor after the a, and xy pushes bc to the right, which
  // just fills the five cells, so nothing is lost and no beep sounds. In the digits case the space
  // and EUR are four refused characters but still one beep. The line end in "ab\r\ncd" goes in as
  // a space and does not act as Enter.
  const struct {
    const char* name;
    bool digits, insert_mode;
    int maximum;
    const char* initial;
    const char* before;  // keys before the paste
    const char* paste;   // UTF-8
    const char* text;    // code page 437 result after {Enter}
    int bells;
  } kCases[] = {
      {"fits", false, false, 10, "", "", "ab\r\ncd", "ab cd", 0},
      {"overwrites from the cursor", false, false, 10, "abcdef", "{Right}", "XY", "aXYdef", 0},
      {"rest past the end dropped", false, false, 5, "", "", "Zeile eins\nZeile zwei", "Zeile", 1},
      {"refused characters dropped", false, false, 10, "", "", "a#b@c", "abc", 1},
      {"insert mode pushes the text right", false, true, 5, "abc", "{Right}", "xy", "axybc", 0},
      {"digits", true, false, 10, "", "", "1.250,50 EUR", "1.250,50", 1},
  };
  for (const auto& c : kCases) {
    EditorFixture f;
    f.state.insert_mode = c.insert_mode;
    f.Keys(c.before);
    f.terminal.Paste(c.paste);
    f.Keys("{Enter}");
    EditResult r = c.digits ? EditDigits(f.editor, kColumn, kRow, c.maximum, c.initial)
                            : EditText(f.editor, kColumn, kRow, c.maximum, c.initial);
    EXPECT_EQ(r.text, c.text) << c.name;
    // The edit must end by the Enter queued after the paste, not by anything inside it.
    EXPECT_EQ(r.exit_code, 13) << c.name;
    EXPECT_EQ(f.terminal.Bells(), c.bells) << c.name;
    EXPECT_EQ(f.Text(kColumn, kRow, static_cast<int>(r.text.size())), r.text) << c.name;
  }
}

}  // namespace
}  // namespace bukiva
