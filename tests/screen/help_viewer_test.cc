// The help window at its cells, its keys, the missing help file, and F1 in the running program.
#include <gtest/gtest.h>

#include <filesystem>

#include "menus/help_file.hh"
#include "menus/help_viewer.hh"
#include "text/cp437.hh"
#include "screen/memory_terminal.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/screen_text.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva::test {
namespace {

// A help file in code page 437 with CR LF line ends.
std::string HelpFile(const std::vector<std::string>& utf8_lines) {
  std::string file;
  // The literals are UTF-8, where the ü of Menü takes two bytes. In the file it must be one byte,
  // or widths and columns would be off.
  for (const std::string& line : utf8_lines) file += Cp(line) + "\r\n";
  return file;
}

// Holds what ShowHelpTopic works with, over a page filled with a known pattern. The members are
// built from one another in the order they are declared: the keyboard from the terminal, the
// dialogs from screen, keyboard, windows and terminal. A test queues its keys and checks first and
// then calls Show, which returns once the script has closed the window.
struct HelpBench {
  explicit HelpBench(int mode = kColourMode, bool mouse = false)
      : terminal(mouse),
        screen(mode),
        keyboard(terminal),
        windows(screen),
        nested(screen),
        dialogs(screen, keyboard, windows, terminal) {
    // Every cell 'x' in yellow on blue, so leftovers and missing restores show.
    screen.ClearArea(1, 1, 80, 25, 14, 1);
    for (int row = 1; row <= 25; ++row) screen.WriteChars(1, row, std::string(80, 'x'));
  }
  // The pair 15 and 4 colours the message shown when there is no help file. The help window itself
  // does not take it and appears in 15 on 3.
  void Show(int major, int minor) {
    ShowHelpTopic({screen, keyboard, nested, dialogs, 15, 4}, HelpKey(major, minor));
  }
  TempDir dir;
  MemoryTerminal terminal;
  Screen screen;
  Keyboard keyboard;
  OverlappingWindows windows;
  NestedWindows nested;
  Dialogs dialogs;
};

TEST(HelpViewerTest, WindowFrameTitleBodyAndShadowAtTheirCells) {
  HelpBench b;
  // A line such as " 1 1" starts a topic. The next line is its title, and the body runs up to the
  // following key line, here " 1 2".
  b.dir.WriteFile("BUKIVA.HLP", HelpFile({" 1 1", "Kartei laden", "Erste Zeile", "Zweite Zeile",
                                          " 1 2", "Neu", "x"}));
  const ScreenSnapshot before = b.screen.SaveAll();
  b.terminal.Check([&] {
    const Screen& s = b.screen;
    // " Kartei laden " is 14 wide: 13 + (53 - 14) / 2 = 32.
    EXPECT_EQ(RowText(s, 7, 13, 65), "┌" + Repeat("─", 18) + " Kartei laden " + Repeat("─", 19) + "┐");
    EXPECT_EQ(RowText(s, 8, 13, 65), "│ Erste Zeile" + std::string(38, ' ') + " │");
    EXPECT_EQ(RowText(s, 9, 15, 26), "Zweite Zeile");
    EXPECT_EQ(RowText(s, 10, 14, 64), std::string(51, ' '));
    EXPECT_EQ(RowText(s, 19, 13, 65), "└" + Repeat("─", 51) + "┘");
    // 0x3F is foreground 15 on background 3, and the title has the same colours as the frame.
    for (int column : {13, 32, 65}) EXPECT_EQ(AttrAt(s, column, 7), 0x3F) << column;
    EXPECT_EQ(AttrAt(s, 15, 8), 0x3F);
    EXPECT_EQ(AttrAt(s, 40, 18), 0x3F);
    // The shadow: two columns right and the row below, characters kept, background black.
    EXPECT_EQ(RowText(s, 8, 66, 67), "xx");
    // The page was 0x1E, yellow on blue. The shadow clears the background half and keeps the
    // foreground, giving 0x0E.
    EXPECT_EQ(AttrAt(s, 66, 8), 0x0E);
    EXPECT_EQ(AttrAt(s, 67, 20), 0x0E);
    EXPECT_EQ(AttrAt(s, 15, 20), 0x0E);
    // These three cells lie just outside the shadow: above its first row, right of its second
    // column and left of its start in the bottom row.
    EXPECT_EQ(AttrAt(s, 66, 7), 0x1E);
    EXPECT_EQ(AttrAt(s, 68, 8), 0x1E);
    EXPECT_EQ(AttrAt(s, 14, 20), 0x1E);
  });
  b.terminal.Key(' ');
  b.Show(1, 1);
  EXPECT_TRUE(b.terminal.ScriptDone());
  // The snapshot is equal only if the cells under the shadow came back as well as those under the
  // window.
  EXPECT_EQ(b.screen.SaveAll(), before);
}

TEST(HelpViewerTest, ClosesOnlyOnSpaceEnterEscOrAMouseButton) {
  struct Case {
    const char* name;
    // Adds the closing event to the script of the bench it is given, so one table can hold both
    // key presses and mouse buttons.
    std::function<void(MemoryTerminal&)> close;
  };
  const Case cases[] = {
      {"space", [](MemoryTerminal& t) { t.Key(' '); }},
      {"enter", [](MemoryTerminal& t) { t.Key(13); }},
      {"esc", [](MemoryTerminal& t) { t.Key(27); }},
      {"left button", [](MemoryTerminal& t) { t.Mouse(40, 13, true, false); }},
      {"right button", [](MemoryTerminal& t) { t.Mouse(40, 13, false, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new bench for every case gives each its own script and page. The mouse is switched on
    // because two of the cases close the window with a button.
    HelpBench b(kColourMode, true);
    b.dir.WriteFile("BUKIVA.HLP", HelpFile({" 2 1", "Titel", "Text", " 9 9"}));
    const ScreenSnapshot before = b.screen.SaveAll();
    const auto open = [&] { EXPECT_EQ(RowText(b.screen, 8, 15, 18), "Text"); };
    // Each key is followed by a check that the window still stands, so a key that closed it would
    // be caught at once.
    b.terminal.Check(open).Key('x').Check(open).Scan(72).Check(open).Key('q').Check(open);
    b.terminal.Mouse(60, 13, false, false).Check(open);  // a movement is no button
    c.close(b.terminal);
    b.Show(2, 1);
    EXPECT_EQ(b.screen.SaveAll(), before);
    // Keys that do not close the window are passed over silently.
    EXPECT_EQ(b.terminal.Bells(), 0);
  }
}

TEST(HelpViewerTest, MissingHelpFileShowsTheMessageInTheGivenColoursAndNoWindow) {
  HelpBench b;
  const ScreenSnapshot before = b.screen.SaveAll();
  b.terminal.Check([&] {
    // The bench's directory is new and no help file was written to it, so the lookup fails.
    EXPECT_TRUE(ScreenContains(b.screen, "Hilfedatei konnte nicht gefunden werden !"))
        << DumpScreen(b.screen);
    // The message box in the colours passed (15 on 4); no help frame at (13, 7).
    EXPECT_TRUE(AttrRow(b.screen, 12).find(std::to_string(0x4F)) != std::string::npos);
    // The frame's corner would stand here, but the bench's own filling is still in place.
    EXPECT_EQ(RowText(b.screen, 7, 13, 13), "x");
  });
  b.terminal.Key(13);
  b.Show(1, 1);
  EXPECT_EQ(b.screen.SaveAll(), before);
}

TEST(HelpViewerTest, FileNameMatchesWithoutRegardToCase) {
  HelpBench b;
  // The other tests write the name in capitals. On a file system that tells case apart, this one
  // is found only by a search that ignores it.
  b.dir.WriteFile("bukiva.hlp", HelpFile({" 0 3", "Suchen", "Hilfe zum Suchen", " 3 1"}));
  b.terminal.Check([&] { EXPECT_EQ(RowText(b.screen, 8, 15, 30), "Hilfe zum Suchen"); }).Key(27);
  b.Show(0, 3);
}

TEST(HelpViewerTest, MissingKeyOpensAnEmptyWindow) {
  HelpBench b;
  b.dir.WriteFile("BUKIVA.HLP", HelpFile({" 1 1", "Titel", "Text", " 9 9"}));
  b.terminal.Check([&] {
    // An empty title still gets its two surrounding blanks. They start at 13 + (53 - 2) / 2 = 38,
    // so columns 36 and 37 are still line.
    EXPECT_EQ(RowText(b.screen, 7, 36, 43), "──  ────");  // two blanks from 13 + 51 / 2
    EXPECT_EQ(RowText(b.screen, 8, 14, 64), std::string(51, ' '));
  }).Key(27);
  b.Show(5, 5);
}

TEST(HelpViewerTest, ElevenBodyLinesFillTheWindowAndLongerTopicsAreCut) {
  HelpBench b;
  std::vector<std::string> lines{" 4 2", "Lang"};
  // The letters run from A to N. The body has rows 8 to 18, so K, the eleventh line, is the last
  // to fit.
  for (int i = 1; i <= 14; ++i) lines.push_back("Zeile " + std::string(1, char('A' + i - 1)));
  lines.push_back(" 4 3");
  b.dir.WriteFile("BUKIVA.HLP", HelpFile(lines));
  b.terminal.Check([&] {
    EXPECT_EQ(RowText(b.screen, 8, 15, 21), "Zeile A");
    EXPECT_EQ(RowText(b.screen, 18, 15, 21), "Zeile K");
    EXPECT_EQ(RowText(b.screen, 19, 13, 65), "└" + Repeat("─", 51) + "┘");
    EXPECT_FALSE(ScreenContains(b.screen, "Zeile L"));
  }).Key(13);
  b.Show(4, 2);
}

TEST(HelpViewerTest, MonochromeWindowIsWhiteOnBlack) {
  HelpBench b(kMonochromeMode);
  b.dir.WriteFile("BUKIVA.HLP", HelpFile({" 1 1", "T", "Text", " 9 9"}));
  b.terminal.Check([&] {
    // In monochrome the background is 0 in place of 3, for the frame as for the text.
    EXPECT_EQ(AttrAt(b.screen, 13, 7), 0x0F);
    EXPECT_EQ(AttrAt(b.screen, 15, 8), 0x0F);
  }).Key(13);
  b.Show(1, 1);
}

// The running program: F1 in the bar and in a pull-down.
class HelpInProgramTest : public AppTest {};

TEST_F(HelpInProgramTest, F1InTheBarShowsTheMenuTopicAndPreselectsThatMenu) {
  // In the bar the key is 0 and the number of the menu, so KARTEIKARTE, the second one, asks for "
  // 0 2".
  dir.WriteFile("BUKIVA.HLP", HelpFile({" 0 2", "Menü KARTEIKARTE", "Karten bearbeiten",
                                        " 2 1", "x"}));
  terminal.Scan(77);  // DATEI -> KARTEIKARTE
  terminal.Scan(59).Check([&] {
    // The title is 18 characters wide with its blanks and starts at 13 + (53 - 18) / 2 = 30. The ü
    // counts as one cell.
    EXPECT_EQ(RowText(app.screen, 7, 30, 47), " Menü KARTEIKARTE ");
    EXPECT_EQ(RowText(app.screen, 8, 15, 31), "Karten bearbeiten");
  });
  terminal.Key(' ').Check([&] {
    EXPECT_EQ(app.loop.menu_to_open, 2);
    EXPECT_FALSE(ScreenContains(app.screen, "Karten bearbeiten"));
    EXPECT_EQ(RowText(app.screen, 24, 10, 22), " KARTEIKARTE ");
  });
  EXPECT_FALSE(RunUntilScriptEnds());
  EXPECT_TRUE(terminal.ScriptDone());
}

TEST_F(HelpInProgramTest, F1InAPullDownShowsTheItemTopicAndKeepsThePullDownOpen) {
  dir.WriteFile("BUKIVA.HLP", HelpFile({" 1 2", "Neue Kartei", "Legt eine Kartei an.",
                                        " 1 3", "x"}));
  // Filled by one queued check and compared by a later one, so it has to outlive both.
  ScreenSnapshot pull_down;
  // D opens the first menu and Down moves to its second item, which makes the topic " 1 2".
  terminal.Key('D').Scan(80).Check([&] { pull_down = app.screen.SaveAll(); });
  terminal.Scan(59).Check([&] {
    EXPECT_EQ(RowText(app.screen, 8, 15, 34), "Legt eine Kartei an.");
  });
  // Esc is used up by the help window. If it also reached the pull-down, the snapshots would
  // differ.
  terminal.Key(27).Check([&] { EXPECT_EQ(app.screen.SaveAll(), pull_down); });
  EXPECT_FALSE(RunUntilScriptEnds());
  EXPECT_TRUE(terminal.ScriptDone());
}

TEST_F(HelpInProgramTest, HelpFileLeftBehindInTheStartDirectoryIsNotFound) {
  dir.WriteFile("BUKIVA.HLP", HelpFile({" 0 1", "Datei", "Text", " 1 1"}));
  std::filesystem::create_directory(dir.Path() / "leer");
  // The directory changes while the program is already running, so the help file must be looked
  // for where the process stands when F1 is pressed.
  terminal.Check([&] { std::filesystem::current_path(dir.Path() / "leer"); });
  terminal.Scan(59).Check([&] {
    EXPECT_TRUE(ScreenContains(app.screen, "Hilfedatei konnte nicht gefunden werden !"));
    // The message colours of the session: 15 on 3.
    EXPECT_TRUE(AttrRow(app.screen, 12).find(std::to_string(0x3F)) != std::string::npos);
  });
  terminal.Key(13);
  EXPECT_FALSE(RunUntilScriptEnds());
  // Step out of the subdirectory again before the fixture is taken down.
  std::filesystem::current_path(dir.Path());
}

}  // namespace
}  // namespace bukiva::test
