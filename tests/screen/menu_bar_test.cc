/*
 * Checks how the menu bar turns keys and mouse input into the code it returns, and what it draws
 * on the way. Input is queued on the fixture's in-memory terminal first, because RunMenuBar reads
 * it from there and returns once a key settles the choice. The table covers the returned codes;
 * the separate tests mostly put Check callbacks between keys, to look at the screen while the bar
 * or a pull-down waits. Menus count from 1 (DATEI) to 7 (ENDE), and a closing F1 often serves just
 * to read off which one is selected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menu_bar.hh"
#include "menus/menu_tables.hh"
#include "tests/support/menu_fixture.hh"

namespace bukiva {
namespace {

using testing::MenuFixture;

constexpr uint8_t kSelectedAttr = 0x70;  // 0 on 7

using testing::K;
using testing::X;

// Mouse codes come as mouse reports (the terminal must report the mouse), never as characters.
void Script(MemoryTerminal& terminal, const std::vector<InputEvent>& keys) {
  testing::MouseScript mouse(terminal);
  for (const InputEvent& e : keys) {
    // Mouse codes are nonzero in ch as well, so this test has to come before the one for
    // characters; the other way round 133 would go out as a typed character.
    if (testing::MouseScript::IsMouseCode(e.ch)) {
      mouse.Code(e.ch);
    } else if (e.ch != 0) {
      terminal.Key(e.ch);
    } else {
      // A ch of 0 marks an extended key, told apart by its scan code: X(59), F1, ends up here.
      terminal.Scan(e.scan);
    }
  }
}

struct BarCase {
  // Becomes the last part of the test's name in GoogleTest, so it must be unique in the table and
  // free of blanks and punctuation.
  const char* name;
  // Menu selected at the start; a number without a menu, such as 9, falls back to 1.
  int start;
  std::vector<InputEvent> keys;
  std::string expected;
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class MenuBarKeys : public ::testing::TestWithParam<BarCase> {};

TEST_P(MenuBarKeys, ReturnsTheCode) {
  const BarCase& c = GetParam();
  MenuFixture f(kColourMode, /*mouse=*/true);
  Script(f.terminal, c.keys);
  EXPECT_EQ(RunMenuBar(f.ctx, c.start), c.expected);
  // Keys left over would mean that the bar returned too early, which the code alone might not
  // show.
  EXPECT_TRUE(f.terminal.ScriptDone());
}

// A pull-down's code is the menu number followed by the item number: End in menu 4 selects item
// 10, giving "410", and three steps down from item 1 of menu 1 give "14". MouseLeftAndRight goes
// 3, 2, 1 with two 130s and back to 2 with 131, hence "F102".
INSTANTIATE_TEST_SUITE_P(
    Table, MenuBarKeys,
    ::testing::Values(
        // F1 names the selected menu; it shows where the other keys left the selection.
        BarCase{"F1OnDatei", 1, {X(59)}, "F101"},
        BarCase{"F1OnMarkieren", 4, {X(59)}, "F104"},
        BarCase{"LeftFromDateiWrapsToEnde", 1, {X(75), X(59)}, "F107"},
        BarCase{"RightFromEndeWrapsToDatei", 7, {X(77), X(59)}, "F101"},
        BarCase{"MouseLeftAndRight", 3, {K(130), K(130), K(131), X(59)}, "F102"},
        BarCase{"Home", 5, {X(71), X(59)}, "F101"},
        BarCase{"End", 2, {X(79), X(59)}, "F107"},
        BarCase{"EscUpDownAndOtherKeysDoNothing", 4, {K(27), X(72), X(80), K('x'), X(59)}, "F104"},
        BarCase{"OutOfRangeStartSelectsDatei", 9, {X(59)}, "F101"},
        BarCase{"EnterOnEnde", 7, {K(13)}, "ENDE"},
        BarCase{"LeftButtonOnEnde", 7, {K(133)}, "ENDE"},
        BarCase{"UpperE", 1, {K('E')}, "ENDE"},
        BarCase{"LowerE", 3, {K('e')}, "ENDE"},
        BarCase{"AltE", 3, {X(18)}, "ENDE"},
        BarCase{"PgDn", 1, {X(81)}, "36"},
        BarCase{"PgUp", 6, {X(73)}, "37"},
        BarCase{"Plus", 2, {K('+')}, "441"},
        BarCase{"Minus", 2, {K('-')}, "442"},
        BarCase{"F2", 1, {X(60)}, "21"},
        BarCase{"F3", 1, {X(61)}, "11"},
        BarCase{"F4", 1, {X(62)}, "22"},
        BarCase{"Ins", 1, {X(82)}, "22"},
        BarCase{"F8", 1, {X(66)}, "23"},
        BarCase{"Del", 1, {X(83)}, "23"},
        BarCase{"F10", 1, {X(68)}, "INFO"},
        BarCase{"EnterOpensSelectedPullDown", 5, {K(13), X(80), K(13)}, "52"},
        BarCase{"LeftButtonOpensPullDown", 2, {K(133), K(133)}, "21"},
        BarCase{"HotLetterK", 1, {K('k'), K('n')}, "22"},
        BarCase{"HotLetterFOpensSearch", 1, {K('F'), K('r')}, "35"},
        BarCase{"HotLetterSOpensSetup", 1, {K('s'), K('M')}, "63"},
        BarCase{"ArrowOnlyItemGivesTwoDigits", 1, {K('M'), X(79), K(13)}, "410"},
        BarCase{"DateiDelete", 5, {K('d'), X(80), X(80), X(80), K(13)}, "14"},
        BarCase{"PullDownEscKeepsMenu", 1, {K('A'), K(27), X(59)}, "F105"},
        BarCase{"PullDownRightButtonKeepsMenu", 1, {K(13), K(134), X(77), X(59)}, "F102"},
        BarCase{"PgDnInsidePullDownDoesNothing", 1, {K('f'), X(81), K(27), X(59)}, "F103"}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

std::string BarWithHighlight(int menu) {
  std::string bar = MenuBarText();
  const BarMenu& m = BarMenuAt(menu);
  // The column counts from 1 and the string from 0. A highlight at column 10 for the 11 letters of
  // KARTEIKARTE overwrites 13 characters from offset 9, blanks included; the length stays the
  // same, so the later menus don't shift.
  bar.replace(m.highlight_column - 1, m.name.size() + 2, " " + m.name + " ");
  return bar;
}

TEST(MenuBar, ColourBarHighlightAndStatusLine) {
  MenuFixture f;
  // Both cells are read before the bar is drawn, as the reference for what it must leave alone.
  const Cell row23 = f.screen.At(10, 23);
  const Cell status_tail = f.screen.At(78, 25);
  f.terminal
      .Check([&] {
        EXPECT_EQ(f.Text(1, 24, 80), BarWithHighlight(2));
        EXPECT_EQ(f.Attr(1, 24), 0x0F);
        EXPECT_TRUE(f.RunHasAttr(10, 24, 13, kSelectedAttr));  // " KARTEIKARTE "
        EXPECT_EQ(f.Attr(23, 24), 0x0F);
        // Six columns for seven menus: the hot letter of the selected menu, at column 11, lies
        // under the highlight.
        for (int column : {3, 29, 42, 54, 67, 75}) {
          EXPECT_EQ(f.Attr(column, 24), 0x0B) << "hot letter at " << column;
        }
        EXPECT_EQ(f.Attr(25, 24), 0x0F);  // "S" of SUCHFUNKTIONEN is no hot letter
        // Converted before it is measured: "ä" is one byte in code page 437 but two in UTF-8,
        // which would make the padding one blank short.
        const std::string status = Cp("Funktionen zum Editieren und Erfassen und Datensätzen");
        EXPECT_EQ(f.Text(1, 25, 76), status + std::string(76 - status.size(), ' '));
        EXPECT_TRUE(f.RunHasAttr(1, 25, 76, 0x07));
        EXPECT_EQ(f.screen.At(78, 25), status_tail);
        EXPECT_EQ(f.screen.At(10, 23), row23);  // row 23 only on monochrome
      })
      .Key('+');
  EXPECT_EQ(RunMenuBar(f.ctx, 2), "441");
}

TEST(MenuBar, MonochromeBarRewritesTheSeparator) {
  MenuFixture f(kMonochromeMode);
  f.terminal
      .Check([&] {
        // 0xC4 is the horizontal line character of code page 437.
        EXPECT_EQ(f.Text(1, 23, 80), std::string(80, '\xC4'));
        EXPECT_TRUE(f.RunHasAttr(1, 23, 80, 0x07));
        EXPECT_EQ(f.Attr(1, 24), 0x07);
        EXPECT_EQ(f.Attr(11, 24), 0x0F);  // hot "K"
        EXPECT_EQ(f.Attr(12, 24), 0x07);
        EXPECT_TRUE(f.RunHasAttr(2, 24, 7, kSelectedAttr));
      })
      .Key('-');
  EXPECT_EQ(RunMenuBar(f.ctx, 1), "442");
}

TEST(MenuBar, EndeHighlightsAndSaysGoodbye) {
  MenuFixture f;
  f.terminal.Key('e');
  EXPECT_EQ(RunMenuBar(f.ctx, 3), "ENDE");
  // Looked at after the return: the highlight has moved from menu 3 to 7 and stays on the screen.
  EXPECT_EQ(f.Text(1, 24, 80), BarWithHighlight(7));
  EXPECT_TRUE(f.RunHasAttr(74, 24, 6, kSelectedAttr));
  EXPECT_EQ(f.Text(1, 25, 76), "Ende von BUKIVA" + std::string(61, ' '));
}

TEST(MenuBar, PgDnLeavesSuchfunktionenSelected) {
  MenuFixture f;
  f.terminal.Scan(81);
  EXPECT_EQ(RunMenuBar(f.ctx, 6), "36");
  // The code "36" belongs to menu 3, so the highlight leaves menu 6 although no pull-down was
  // opened.
  EXPECT_EQ(f.Text(1, 24, 80), BarWithHighlight(3));
  EXPECT_TRUE(f.RunHasAttr(24, 24, 16, kSelectedAttr));
}

TEST(MenuBar, EscInPullDownReturnsToTheSameMenuAndPutsTheScreenBack) {
  MenuFixture f;
  ScreenSnapshot bar_screen;
  // The snapshot is taken at the bar's first wait and compared after Esc. Esc closes just the
  // pull-down, so F1 is still needed to make RunMenuBar return.
  f.terminal
      .Check([&] { bar_screen = f.screen.SaveAll(); })
      .Key('m')
      .Check([&] { EXPECT_EQ(f.Text(39, 11, 9), "MARKIEREN"); })
      .Key(27)
      .Check([&] {
        EXPECT_EQ(f.DifferenceFrom(bar_screen), "");
        EXPECT_TRUE(f.RunHasAttr(41, 24, 11, kSelectedAttr));
      })
      .Scan(59);
  EXPECT_EQ(RunMenuBar(f.ctx, 4), "F104");
}

TEST(MenuBar, HelpInsidePullDownKeepsItOpen) {
  MenuFixture f;
  f.terminal.Key('M').Scan(79).Scan(59)
      .Check([&] {
        // F1 returns a code at the bar, but inside a pull-down it calls help and the pull-down
        // goes on. The assertion leaves this callback early if there was no call, before
        // help_calls[0] is read.
        ASSERT_EQ(f.help_calls.size(), 1u);
        EXPECT_EQ(f.help_calls[0], HelpKey(4, 10));
        EXPECT_TRUE(f.RunHasAttr(31, 22, 28, 0x0F));
      })
      .Key(13);
  EXPECT_EQ(RunMenuBar(f.ctx, 1), "410");
}

}  // namespace
}  // namespace bukiva
