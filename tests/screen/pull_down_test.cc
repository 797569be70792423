/*
 * Drives RunPullDown with scripted input and checks the open menu, the item number it returns and
 * the screen it leaves. Check, Scan and Key only queue steps; these are played back in order while
 * RunPullDown waits for input, so a Check sees the menu as the keys before it left it, and the
 * script must be complete before the call. A return of 0 means the menu was left without a choice.
 * Apart from the shadow switch test, each test also compares the final screen with a snapshot
 * taken beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menu_tables.hh"
#include "menus/pull_down.hh"
#include "tests/support/menu_fixture.hh"

namespace bukiva {
namespace {

using testing::MenuFixture;

constexpr uint8_t kMenuAttr = 0x30;       // 0 on 3, the colour defaults
constexpr uint8_t kHotAttr = 0x3F;        // 15 on the menu background
constexpr uint8_t kHighlightAttr = 0x0F;  // 15 on 0
constexpr uint8_t kStatusAttr = 0x07;
constexpr uint8_t kShadowAttr = 0x08;
const std::string kLine(1, '\xC4');

TEST(PullDown, DateiFrameItemsHotLettersAndShadow) {
  MenuFixture f;
  const ScreenSnapshot before = f.screen.SaveAll();
  int result = -1;
  f.terminal
      .Check([&] {
        // Frame 3..24 x 7..18, single lines.
        EXPECT_EQ(f.Text(3, 7, 1), "\xDA");
        EXPECT_EQ(f.Text(24, 7, 1), "\xBF");
        EXPECT_EQ(f.Text(3, 18, 1), "\xC0");
        EXPECT_EQ(f.Text(24, 18, 1), "\xD9");
        EXPECT_EQ(f.Text(3, 12, 1), "\xB3");
        EXPECT_EQ(f.Attr(3, 7), kMenuAttr);
        EXPECT_EQ(f.Attr(24, 18), kMenuAttr);
        EXPECT_EQ(f.Text(11, 8, 5), "DATEI");
        EXPECT_TRUE(f.RunHasAttr(4, 8, 20, kMenuAttr));
        std::string separator;
        for (int i = 0; i < 20; ++i) separator += kLine;
        EXPECT_EQ(f.Text(4, 9, 20), separator);
        EXPECT_TRUE(f.RunHasAttr(4, 9, 20, kMenuAttr));
        // Item 1 highlighted; the others in the menu colours with white hot letters.
        EXPECT_EQ(f.Text(4, 10, 20), " Laden           F3 ");
        EXPECT_TRUE(f.RunHasAttr(4, 10, 20, kHighlightAttr));
        EXPECT_EQ(f.Text(4, 11, 20), " Neue Datei anlegen ");
        EXPECT_EQ(f.Attr(4, 11), kMenuAttr);
        EXPECT_EQ(f.Attr(5, 11), kHotAttr);
        EXPECT_EQ(f.Attr(6, 11), kMenuAttr);
        EXPECT_EQ(f.Text(4, 14, 20), Cp(" Löschen            "));
        EXPECT_TRUE(f.RunHasAttr(4, 14, 20, kMenuAttr));  // no hot letter
        EXPECT_EQ(f.Text(4, 17, 20), " OS shell           ");
        EXPECT_EQ(f.Attr(5, 17), kHotAttr);
        // Rows 12 and 16 group the items and stay empty.
        EXPECT_EQ(f.Text(4, 12, 20), std::string(20, ' '));
        EXPECT_EQ(f.Text(4, 16, 20), std::string(20, ' '));
        // Status line: columns 1-76 blanked, the text from column 1; 77-80 untouched.
        const std::string status = "Einladen einer Datei von Diskette/Platte";
        // The text fills 40 of the 76 columns; comparing the 36 blanks after it as well catches
        // leftovers of the row's old content.
        EXPECT_EQ(f.Text(1, 25, 76), status + std::string(76 - status.size(), ' '));
        EXPECT_TRUE(f.RunHasAttr(1, 25, 76, kStatusAttr));
        // A snapshot counts cells from 0, row by row, while At counts columns and rows from 1:
        // column 77 of row 25 is 24 * 80 + 76 = 1996.
        EXPECT_EQ(f.screen.At(77, 25), before[24 * 80 + 76]);
        // Shadow: two columns right (rows 8-19) and the row below (columns 5-24).
        EXPECT_EQ(f.Attr(25, 8), kShadowAttr);
        EXPECT_EQ(f.Attr(26, 19), kShadowAttr);
        EXPECT_EQ(f.Attr(5, 19), kShadowAttr);
        EXPECT_EQ(f.screen.At(25, 7), before[6 * 80 + 24]);
      })
      .Scan(80).Scan(80).Scan(80)  // item 4 only by arrows
      .Check([&] {
        // Three Downs lead from row 10 to row 14 because the empty row 12 is passed over: the
        // highlight steps by items, not by rows.
        EXPECT_TRUE(f.RunHasAttr(4, 14, 20, kHighlightAttr));
        EXPECT_EQ(f.Attr(4, 10), kMenuAttr);  // the old highlight is gone
        EXPECT_EQ(f.Text(1, 25, 33), Cp("Datei auf dem Datenträger löschen"));
      })
      .Key(13);
  result = RunPullDown(f.ctx, 1);
  EXPECT_EQ(result, 4);
  EXPECT_TRUE(f.terminal.ScriptDone());
  EXPECT_EQ(f.DifferenceFrom(before), "");
}

TEST(PullDown, MarkierenWithoutShadowItemTenAndHelp) {
  MenuFixture f;
  f.state.shadow = 0;
  // Foreground 14 on background 1 gives 1 * 16 + 14 = 0x1E; a hot letter keeps the background but
  // takes 15, hence 0x1F below. The highlight is still 0x0F with these settings.
  f.state.menu_foreground = 14;
  f.state.menu_background = 1;
  const ScreenSnapshot before = f.screen.SaveAll();
  f.terminal
      .Check([&] {
        EXPECT_EQ(f.Text(30, 10, 1), "\xDA");
        EXPECT_EQ(f.Text(59, 23, 1), "\xD9");
        EXPECT_EQ(f.Attr(30, 10), 0x1E);
        EXPECT_EQ(f.Text(39, 11, 9), "MARKIEREN");
        EXPECT_EQ(f.Attr(34, 15), 0x1F);  // hot "c" of "nach Autor"
        EXPECT_EQ(f.Text(34, 15, 1), "c");
        // No shadow: right of and below the window untouched.
        EXPECT_EQ(f.screen.At(60, 11), before[10 * 80 + 59]);
        // A shadow like the one in the first test would reach this corner: two columns right of
        // column 59, one row below row 23.
        EXPECT_EQ(f.screen.At(61, 24), before[23 * 80 + 60]);
        EXPECT_EQ(f.screen.At(40, 24), before[23 * 80 + 39]);
      })
      .Scan(72)  // Up from item 1 wraps to item 10
      .Check([&] {
        // The ten items fill rows 13 to 22 without gaps, so item 3 above is in row 15 and item 10
        // here in row 22.
        EXPECT_EQ(f.Text(31, 22, 28), " markierte -> datei         ");
        EXPECT_TRUE(f.RunHasAttr(31, 22, 28, kHighlightAttr));
      })
      .Scan(59)  // F1
      .Check([&] {
        // ASSERT leaves only this lambda when the count is wrong, which keeps help_calls[0] from
        // being read out of an empty list.
        ASSERT_EQ(f.help_calls.size(), 1u);
        EXPECT_EQ(f.help_calls[0], HelpKey(4, 10));
        EXPECT_TRUE(f.RunHasAttr(31, 22, 28, kHighlightAttr));  // still open, same item
        EXPECT_EQ(f.Text(1, 25, 30), "Alle markierten Karten in eine");
      })
      .Key(13);
  EXPECT_EQ(RunPullDown(f.ctx, 4), 10);
  EXPECT_EQ(f.DifferenceFrom(before), "");
}

TEST(PullDown, SetupShadowItemFollowsTheSwitch) {
  for (int shadow : {1, 0}) {
    MenuFixture f;
    f.state.shadow = shadow;
    f.terminal
        .Check([&] {
          EXPECT_EQ(f.Text(62, 16, 14), shadow == 1 ? Cp("Menüschatten √") : Cp("Menüschatten  "))
              << "shadow " << shadow;
          EXPECT_EQ(f.Text(61, 12, 11), "      SETUP");
        })
        .Key(27);
    EXPECT_EQ(RunPullDown(f.ctx, 6), 0);
  }
}

struct KeyCase {
  const char* name;
  int menu;
  std::vector<InputEvent> keys;
  int expected;
};

// googletest finds this overload through the namespace of KeyCase, so it has to stay beside the
// struct; failures then print the case name instead of raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class PullDownKeys : public ::testing::TestWithParam<KeyCase> {};

using testing::K;
using testing::X;

TEST_P(PullDownKeys, ChoosesTheItem) {
  const KeyCase& c = GetParam();
  MenuFixture f(kColourMode, /*mouse=*/true);
  const ScreenSnapshot before = f.screen.SaveAll();
  // Mouse codes come as mouse reports, never as characters.
  testing::MouseScript mouse(f.terminal);
  for (const InputEvent& e : c.keys) {
    // This test has to come first: mouse codes are nonzero in ch too, so the next branch would
    // type them as characters. Events with ch 0 are extended keys and go in by scan code.
    if (testing::MouseScript::IsMouseCode(e.ch)) {
      mouse.Code(e.ch);
    } else if (e.ch != 0) {
      f.terminal.Key(e.ch);
    } else {
      f.terminal.Scan(e.scan);
    }
  }
  EXPECT_EQ(RunPullDown(f.ctx, c.menu), c.expected);
  // The result alone is not enough: in PgDnDoesNothingInSearch a menu that closed at PgDn would
  // also return 0, and only the Esc left in the script would give it away.
  EXPECT_TRUE(f.terminal.ScriptDone());
  EXPECT_EQ(f.DifferenceFrom(before), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, PullDownKeys,
    ::testing::Values(
        KeyCase{"EnterTakesItemOne", 1, {K(13)}, 1},
        KeyCase{"EscCancels", 3, {X(80), K(27)}, 0},
        KeyCase{"RightButtonCancels", 5, {K(134)}, 0},
        KeyCase{"LeftButtonChooses", 5, {X(80), K(133)}, 2},
        KeyCase{"MouseDownAndUpMove", 2, {K(127), K(127), K(128), K(13)}, 2},
        KeyCase{"DownWrapsToFirst", 2, {X(79), X(80), K(13)}, 1},
        KeyCase{"HomeAndEnd", 3, {X(79), K(13)}, 9},
        KeyCase{"HomeAfterMoves", 3, {X(80), X(80), X(71), K(13)}, 1},
        KeyCase{"LowerCaseKey", 1, {K('u')}, 5},
        KeyCase{"KeyIgnoresHighlight", 1, {X(80), X(80), K('L')}, 1},
        KeyCase{"HotLetterShownLowerTakesUpper", 3, {K('R')}, 5},
        KeyCase{"HotLetterShownLowerTakesLower", 3, {K('r')}, 5},
        KeyCase{"MarkierenC", 4, {K('C')}, 3},
        KeyCase{"MarkierenLowerL", 4, {K('l')}, 7},
        KeyCase{"PgDnDoesNothingInSearch", 3, {X(81), K(27)}, 0},
        KeyCase{"UmlautIsNoKey", 4, {K(132), K(142), K(27)}, 0},
        KeyCase{"ItemWithoutKeyNotByBlank", 1, {K(' '), K('x'), K(27)}, 0},
        KeyCase{"KarteikarteF2", 2, {X(60)}, 1},
        KeyCase{"KarteikarteF4", 2, {X(62)}, 2},
        KeyCase{"KarteikarteIns", 2, {X(82)}, 2},
        KeyCase{"KarteikarteF8", 2, {X(66)}, 3},
        KeyCase{"KarteikarteDel", 2, {X(83)}, 3},
        KeyCase{"FunctionKeysOnlyInKarteikarte", 1, {X(60), X(61), X(82), X(83), K(27)}, 0},
        KeyCase{"SetupInfo", 6, {K('i')}, 4}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(PullDown, EveryMenuLeavesTheScreenAsItWas) {
  for (int menu = 1; menu <= kPullDownCount; ++menu) {
    MenuFixture f;
    const ScreenSnapshot before = f.screen.SaveAll();
    // Down before Esc makes the menu move its highlight once, so the restore is checked after a
    // redraw and not just after opening.
    f.terminal.Scan(80).Key(27);
    EXPECT_EQ(RunPullDown(f.ctx, menu), 0) << "menu " << menu;
    EXPECT_EQ(f.DifferenceFrom(before), "") << "menu " << menu;
  }
}

}  // namespace
}  // namespace bukiva
