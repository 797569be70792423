// The palette window at its cells, its keys, and the SETUP commands in the running program.
#include <gtest/gtest.h>

#include "app/program.hh"
#include "menus/colour_chooser.hh"
#include "text/cp437.hh"
#include "screen/memory_terminal.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/screen_text.hh"

namespace bukiva::test {
namespace {

constexpr uint8_t kRight = 77, kLeft = 75, kUp = 72, kDown = 80;

struct PaletteBench {
  explicit PaletteBench(bool mouse = false)
      : terminal(mouse), keyboard(terminal), nested(screen) {
    screen.ClearArea(1, 1, 80, 25, 14, 1);
    for (int row = 1; row <= 25; ++row) screen.WriteChars(1, row, std::string(80, 'x'));
  }
  // Message colours 15 on 3 for the window.
  void Choose(int& foreground, int& background) {
    ChooseColours({screen, keyboard, nested, 15, 3}, foreground, background);
  }
  MemoryTerminal terminal;
  Screen screen;
  Keyboard keyboard;
  NestedWindows nested;
};

TEST(ColourChooserTest, WindowLayoutAndColours) {
  PaletteBench b;
  const ScreenSnapshot before = b.screen.SaveAll();
  b.terminal.Check([&] {
    const Screen& s = b.screen;
    EXPECT_EQ(RowText(s, 9, 26, 56), "╒" + Repeat("═", 8) + "◄Farbpalette►" + Repeat("═", 8) + "╕");
    EXPECT_EQ(RowText(s, 17, 26, 56), "╘" + Repeat("═", 29) + "╛");
    EXPECT_EQ(RowText(s, 14, 26, 26), "│");
    EXPECT_EQ(AttrAt(s, 35, 9), 0x3F);
    // Pointers over foreground 2 and background 5, in 0 on the window background.
    EXPECT_EQ(RowText(s, 10, 39, 54), "  ↓" + std::string(13, ' '));
    EXPECT_EQ(RowText(s, 12, 39, 54), "     ↓" + std::string(10, ' '));
    EXPECT_EQ(AttrAt(s, 41, 10), 0x30);
    EXPECT_EQ(AttrAt(s, 54, 12), 0x30);
    // Item 1 highlighted from the start, the others with their white hot letter.
    EXPECT_EQ(RowText(s, 11, 28, 38), "Vordergrund");
    EXPECT_EQ(AttrRow(s, 11, 28, 38), "15*11");
    EXPECT_EQ(RowText(s, 13, 28, 38), "Hintergrund");
    EXPECT_EQ(AttrRow(s, 13, 28, 38), "63*11");  // hot letter 15 on 3 = item colour here
    EXPECT_EQ(RowText(s, 15, 28, 48), "Ende & Farben sichern");
    // Swatches: foreground i on 3; ■ in 3 on background i (7 on 8).
    EXPECT_EQ(RowText(s, 11, 39, 54), Repeat("■", 16));
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(AttrAt(s, 39 + i, 11), MakeAttr(i, 3)) << i;
      EXPECT_EQ(AttrAt(s, 39 + i, 13), MakeAttr(i == 8 ? 7 : 3, i)) << i;
    }
    // The preview in the current pair.
    EXPECT_EQ(RowText(s, 11, 59, 77), "╒" + Repeat("═", 17) + "╕");
    EXPECT_EQ(RowText(s, 12, 59, 77), "│ Vordergrund:  2 │");
    EXPECT_EQ(RowText(s, 13, 59, 77), "│ Hintergrund:  5 │");
    EXPECT_EQ(RowText(s, 14, 59, 77), "╘" + Repeat("═", 17) + "╛");
    EXPECT_EQ(AttrRow(s, 12, 59, 77), "82*19");
    // Shadow of the box: black background, characters kept.
    EXPECT_EQ(RowText(s, 10, 57, 58), "xx");
    EXPECT_EQ(AttrAt(s, 57, 10), 0x0E);
    EXPECT_EQ(AttrAt(s, 40, 18), 0x0E);
  });
  b.terminal.Key(27);
  int fg = 2, bg = 5;
  b.Choose(fg, bg);
  EXPECT_EQ(fg, kColoursCancelled);
  EXPECT_EQ(b.screen.SaveAll(), before);  // box, shadow and preview all put back
}

TEST(ColourChooserTest, HotLetterInItsOwnColourOnAnotherBackground) {
  PaletteBench b;
  b.terminal.Check([&] {
    EXPECT_EQ(AttrRow(b.screen, 13, 28, 30), "31*1 30*2");  // 15 on 1, then 14 on 1
  }).Key(27);
  int fg = 0, bg = 0;
  ChooseColours({b.screen, b.keyboard, b.nested, 14, 1}, fg, bg);
}

TEST(ColourChooserTest, KeysMoveTheHighlightAndChangeTheColours) {
  struct Case {
    const char* name;
    std::vector<uint8_t> scans;  // extended keys; 0 entries stand for the character below
    std::string chars;
    int start_fg, start_bg;
    int fg, bg;  // result after Enter on the end item
    int bells;
  };
  // Every script ends with Enter on "Ende & Farben sichern".
  const Case cases[] = {
      {"right on foreground", {kRight}, "", 3, 4, 4, 4, 0},
      {"left at 0 wraps to 15", {kLeft}, "", 0, 4, 15, 4, 0},
      {"right at 15 wraps to 0", {kRight}, "", 15, 4, 0, 4, 0},
      {"h then left on background", {0, kLeft}, "h", 1, 0, 1, 15, 0},
      {"down to background, right twice", {kDown, kRight, kRight}, "", 1, 14, 1, 0, 0},
      {"up from item 1 wraps to the end item", {kUp, kRight}, "", 1, 1, 1, 1, 1},
      {"out-of-range start values", {}, "", 20, 20, 7, 0, 0},
      {"same colour twice is accepted", {kRight, kDown, kRight}, "", 2, 2, 3, 3, 0},
      {"unknown key beeps", {0}, "q", 1, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaletteBench b;
    size_t next_char = 0;
    for (uint8_t scan : c.scans) {
      if (scan == 0) b.terminal.Key(static_cast<uint8_t>(c.chars[next_char++]));
      else b.terminal.Scan(scan);
    }
    b.terminal.Key('V').Scan(kUp).Key(13);  // highlight the end item, then take
    int fg = c.start_fg, bg = c.start_bg;
    b.Choose(fg, bg);
    EXPECT_TRUE(b.terminal.ScriptDone());
    EXPECT_EQ(fg, c.fg);
    EXPECT_EQ(bg, c.bg);
    EXPECT_EQ(b.terminal.Bells(), c.bells);
  }
}

TEST(ColourChooserTest, EnterWalksTheItemsAndOnlyTheEndItemTakes) {
  PaletteBench b;
  b.terminal.Scan(kRight).Key(13).Check([&] {
    EXPECT_EQ(AttrRow(b.screen, 13, 28, 38), "15*11");
    EXPECT_EQ(AttrRow(b.screen, 11, 28, 29), "63*2");
    EXPECT_EQ(RowText(b.screen, 10, 39, 54), "  ↓" + std::string(13, ' '));
    EXPECT_EQ(RowText(b.screen, 12, 59, 77), "│ Vordergrund:  2 │");
    EXPECT_EQ(AttrAt(b.screen, 59, 12), MakeAttr(2, 6));
  });
  b.terminal.Scan(kRight).Key(13).Check([&] {
    EXPECT_EQ(AttrRow(b.screen, 15, 28, 48), "15*21");
    EXPECT_EQ(RowText(b.screen, 13, 59, 77), "│ Hintergrund:  7 │");
  });
  b.terminal.Scan(kRight).Key(13);  // beep on the end item, then take
  int fg = 1, bg = 6;
  b.Choose(fg, bg);
  EXPECT_EQ(fg, 2);
  EXPECT_EQ(bg, 7);
  EXPECT_EQ(b.terminal.Bells(), 1);
}

TEST(ColourChooserTest, CancelKeysGiveSixteen) {
  const std::vector<std::function<void(MemoryTerminal&)>> cancels = {
      [](MemoryTerminal& t) { t.Key('E'); },
      [](MemoryTerminal& t) { t.Key('e'); },
      [](MemoryTerminal& t) { t.Key(27); },
      [](MemoryTerminal& t) { t.Mouse(40, 13, false, true); },
  };
  for (size_t i = 0; i < cancels.size(); ++i) {
    SCOPED_TRACE(i);
    PaletteBench b(true);
    b.terminal.Scan(kRight);
    cancels[i](b.terminal);
    int fg = 4, bg = 2;
    b.Choose(fg, bg);
    EXPECT_EQ(fg, kColoursCancelled);
  }
}

TEST(ColourChooserTest, LeftButtonActsLikeEnter) {
  PaletteBench b(true);
  b.terminal.Key('H').Scan(kLeft).Key('V').Scan(kUp);
  b.terminal.Mouse(40, 13, true, false).Mouse(40, 13, false, false);
  int fg = 9, bg = 9;
  b.Choose(fg, bg);
  EXPECT_EQ(fg, 9);
  EXPECT_EQ(bg, 8);
}

// The SETUP commands in the running program.
class SetupCommandsTest : public AppTest {};

TEST_F(SetupCommandsTest, MenuColoursAreTakenAndWrittenToTheProfile) {
  // S opens SETUP, P chooses "Pop-up-Menü": foreground 0 -> 1, background 3 -> 4, take.
  terminal.Key('S').Key('P').Check([&] {
    // The palette opens in the message colours 15 on 3.
    EXPECT_EQ(AttrAt(app.screen, 35, 9), 0x3F);
    EXPECT_EQ(RowText(app.screen, 12, 59, 77), "│ Vordergrund:  0 │");
  });
  terminal.Scan(kRight).Key('h').Scan(kRight).Scan(kDown).Key(13);
  terminal.Check([&] {
    EXPECT_EQ(app.loop.menu_to_open, 6);
    EXPECT_EQ(RowText(app.screen, 24, 66, 72), " SETUP ");
    EXPECT_FALSE(ScreenContains(app.screen, "Farbpalette"));
  });
  terminal.Key('E').Key(13);  // quit
  EXPECT_TRUE(RunUntilScriptEnds());
  const std::string profile = dir.ReadFile("BUKIVA.PRO");
  EXPECT_NE(profile.find(".MENUFORE:1\r\n.MENUBACK:4\r\n.MSGWFORE:15\r\n.MSGWBACK:3\r\n"),
            std::string::npos)
      << profile;
}

TEST_F(SetupCommandsTest, MessageColoursReachTheMenusAndCancelChangesNothing) {
  terminal.Key('S').Key('N').Key('v').Scan(kLeft).Key('E');  // cancelled
  terminal.Check([&] {
    EXPECT_EQ(app.session.colours.message_foreground, 15);
    EXPECT_EQ(app.session.colours.message_background, 3);
  });
  terminal.Key('S').Key('N').Key('v').Scan(kLeft).Key('H').Scan(kLeft).Scan(kDown).Key(13);
  terminal.Check([&] {
    EXPECT_EQ(app.session.colours.message_foreground, 14);
    EXPECT_EQ(app.session.colours.message_background, 2);
    EXPECT_EQ(MenuContextOf(app).colours.message_foreground, 14);
    EXPECT_EQ(MenuContextOf(app).colours.message_background, 2);
  });
  // The next palette opens in the new message colours.
  terminal.Key('S').Key('P').Check([&] { EXPECT_EQ(AttrAt(app.screen, 35, 9), 0x2E); });
  terminal.Key(27);
  EXPECT_FALSE(RunUntilScriptEnds());
  EXPECT_TRUE(terminal.ScriptDone());
}

TEST_F(SetupCommandsTest, ShadowSwitchTogglesTheCheckMarkAndThePullDownShadow) {
  terminal.Key('S').Check([&] {
    EXPECT_EQ(RowText(app.screen, 16, 62, 75), "Menüschatten √");
    EXPECT_EQ(AttrAt(app.screen, 78, 12), 0x08);  // shadow right of the SETUP window
  });
  terminal.Key('M');  // shadow off
  terminal.Key('S').Check([&] {
    EXPECT_EQ(app.session.colours.shadow, 0);
    EXPECT_EQ(RowText(app.screen, 16, 62, 75), "Menüschatten  ");
    EXPECT_NE(AttrAt(app.screen, 78, 12), 0x08);
  });
  terminal.Key('M').Key('E').Key(13);
  EXPECT_TRUE(RunUntilScriptEnds());
  EXPECT_EQ(app.session.colours.shadow, 1);
  EXPECT_NE(dir.ReadFile("BUKIVA.PRO").find(".SCHATTEN:1"), std::string::npos);
}

}  // namespace
}  // namespace bukiva::test
