// The shell command: the banner while the interpreter runs, and the screen exactly as before.
#include <gtest/gtest.h>

#include <cstdlib>

#include "menus/dos_shell.hh"
#include "screen/memory_terminal.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/screen_text.hh"

namespace bukiva::test {
namespace {

TEST(DosShellTest, BannerOnACleanScreenWhileTheInterpreterRunsThenEverythingBack) {
  MemoryTerminal terminal;
  Screen screen;
  NestedWindows nested(screen);
  screen.ClearArea(1, 1, 80, 25, 14, 1);
  for (int row = 1; row <= 25; ++row) screen.WriteChars(1, row, std::string(80, 'x'));
  screen.MoveCursor(30, 12);
  const ScreenSnapshot before = screen.SaveAll();

  int launches = 0;
  RunDosShell(screen, nested, terminal, [&] {
    ++launches;
    EXPECT_EQ(terminal.Releases(), 1);  // the terminal is the interpreter's now
    const std::string banner = "[Geben Sie \"EXIT\" ein um das Shell zu verlassen]";
    EXPECT_EQ(RowText(screen, 1), std::string(15, ' ') + banner + std::string(17, ' '));
    EXPECT_EQ(AttrRow(screen, 1), "15*15 112*48 15*17");
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(AttrRow(screen, row), "15*80") << row;
    EXPECT_EQ(RowText(screen, 25), std::string(80, ' '));
    EXPECT_EQ(screen.Cursor(), CursorShape::Normal);
    EXPECT_EQ(screen.CursorColumn(), 1);
  });
  EXPECT_EQ(launches, 1);
  EXPECT_EQ(screen.SaveAll(), before);
  EXPECT_EQ(screen.Cursor(), CursorShape::Hidden);
  EXPECT_EQ(screen.CursorColumn(), 30);
  EXPECT_EQ(screen.CursorRow(), 12);
  EXPECT_EQ(nested.OpenCount(), 0);
}

class ShellCommandTest : public AppTest {
 protected:
  void TearDown() override { unsetenv("COMSPEC"); }
};

// The real interpreter path, one that exits at once and one that cannot start: either way
// the menu bar comes back exactly as it was, without a message.
TEST_F(ShellCommandTest, MainScreenIsBackAfterTheInterpreterEndsOrFailsToStart) {
  for (const char* comspec : {"/bin/true", "/no/such/shell"}) {
    SCOPED_TRACE(comspec);
    setenv("COMSPEC", comspec, 1);
    ScreenSnapshot before;
    MemoryTerminal& t = terminal;
    t.Check([&] { before = app.screen.SaveAll(); });
    t.Key('D').Key('O').Check([&] {
      EXPECT_EQ(app.screen.SaveAll(), before) << DumpScreen(app.screen);
      EXPECT_EQ(app.loop.menu_to_open, 1);
      EXPECT_EQ(app.screen.Cursor(), CursorShape::Hidden);
    });
    const int releases = terminal.Releases();
    EXPECT_FALSE(RunUntilScriptEnds());
    EXPECT_EQ(terminal.Releases(), releases + 1);
  }
}

}  // namespace
}  // namespace bukiva::test
