// The installer's screens and its run, driven by key scripts against the in-memory page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "installer/install_screens.hh"
#include "installer/installer.hh"
#include "text/cp437.hh"
#include "screen/keyboard.hh"
#include "screen/memory_terminal.hh"
#include "tests/support/screen_text.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva::test {
namespace {

namespace fs = std::filesystem;

// Tests the installer twice over: its drawing functions on a bare page, and RunInstaller as a
// whole with a scripted user. For a whole run the bench lays out a delivery directory, the test
// queues the typed path and the checks, and Run then works through them until the installer ends
// or the script is used up. The installed files are looked at after that. Colours appear as single
// attribute bytes, background times 16 plus foreground, so this value, 1 * 16 + 15, reads 31 in
// the row checks.
constexpr uint8_t kWhiteOnBlue = 0x1F;

// A delivery of five files in a subdirectory of the temporary directory, and the terminal, page
// and keyboard to install it with. The target is left to each test, which types it as the user
// would.
struct InstallBench {
  InstallBench() : keyboard(terminal) {
    // Must exist before the first Deliver, which writes into it.
    fs::create_directory(dir.Path() / "lieferung");
    // A delivery with files in mixed case; BLICK.COM and ANGEBOT.TXT have no counterpart.
    Deliver("fibel", "#!/bin/sh\n");
    Deliver("HINWEISE.TXT", "Hinweise\r\n");
    Deliver("BUKIVA.BIB", std::string(1152 * 3, 'k'));
    Deliver("bukiva", std::string(30000, 'p'));
    Deliver("BUKIVA.TAG", "2\r\n");
  }
  void Deliver(const std::string& name, const std::string& bytes) {
    dir.WriteFile("lieferung/" + name, bytes);
  }
  int Run() { return RunInstaller(screen, keyboard, terminal, Source()); }
  // A full path, so it still names the delivery after the installer has made the target its
  // current directory.
  std::string Source() const { return (dir.Path() / "lieferung").string(); }

  TempDir dir;
  // Mouse input is switched on because a click may end the closing screen.
  MemoryTerminal terminal{true};
  Screen screen;
  Keyboard keyboard;
};

TEST(InstallerScreenTest, WelcomeScreenFrameTextsAndColours) {
  Screen screen;
  DrawWelcomeScreen(screen);
  EXPECT_EQ(RowText(screen, 1), "╔" + Repeat("═", 78) + "╗");
  EXPECT_EQ(RowText(screen, 8), "╠" + Repeat("═", 78) + "╣");
  EXPECT_EQ(RowText(screen, 25), "╚" + Repeat("═", 78) + "╝");
  EXPECT_EQ(RowText(screen, 2), "║" + std::string(78, ' ') + "║");
  EXPECT_EQ(RowText(screen, 3, 25, 52), "BUKIVA Installationsprogramm");
  EXPECT_EQ(RowText(screen, 13, 5, 73),
            "BUKIVA benötigt zum Arbeiten ein eigenes Verzeichnis, in dem es seine");
  EXPECT_EQ(RowText(screen, 14, 7, 71),
            "Programmdateien und Daten ablegen kann. Bitte geben Sie den dafür");
  EXPECT_EQ(RowText(screen, 15, 3, 76),
            "gewünschten Pfad mit Laufwerksangabe etc. ein. Das eingegebene Verzeichnis");
  EXPECT_EQ(RowText(screen, 16, 14, 64), "sollte noch nicht existieren. (Beispiel: C:\\BUKIVA)");
  for (int row : {1, 13, 25}) EXPECT_EQ(AttrRow(screen, row), "31*80") << row;

  // On a monochrome page the blue is dropped and every cell of the row has attribute 7.
  Screen mono(kMonochromeMode);
  DrawWelcomeScreen(mono);
  EXPECT_EQ(AttrRow(mono, 3), "7*80");
}

TEST(InstallerScreenTest, CopyScreenAndItsFileLine) {
  Screen screen;
  // The copy screen is drawn over the welcome screen, as this order shows: it has to clear the old
  // text but keep the outer frame.
  DrawWelcomeScreen(screen);
  DrawCopyScreen(screen);
  EXPECT_EQ(RowText(screen, 12, 21, 58), "┌────────────────────────────────────┐");
  EXPECT_EQ(RowText(screen, 13, 21, 58), "│ ▄                                  │");
  EXPECT_EQ(RowText(screen, 15, 21, 58), "│   ═════│ ──────────────── │═════   │");
  EXPECT_EQ(RowText(screen, 17, 21, 58), "└────────────────────────────────────┘");
  EXPECT_EQ(RowText(screen, 16, 2, 20), std::string(19, ' '));  // the welcome text is gone
  EXPECT_EQ(RowText(screen, 19, 32, 47), "Kopiere Dateien:");

  // A long line, then a short one: nothing of the first shows through.
  ShowCopyLine(screen, std::string(70, 'x'));
  ShowCopyLine(screen, "A:/BUKIVA.EXE -> C:/BUKIVA/BUKIVA.EXE");
  // The 37 characters are centred over the 80 columns, starting at (80 - 37) / 2 = 21. That leaves
  // 19 blanks after the left border and 22 before the right one.
  EXPECT_EQ(RowText(screen, 21), "║" + std::string(19, ' ') +
                                     "A:/BUKIVA.EXE -> C:/BUKIVA/BUKIVA.EXE" +
                                     std::string(22, ' ') + "║");
  EXPECT_EQ(AttrRow(screen, 21), "31*80");
}

// A path longer than the field scrolls within it: the frame and the rows below stay whole, the
// cursor stays in the field, and Backspace brings the earlier characters back into view.
TEST(InstallerRunTest, LongPathScrollsWithinItsField) {
  InstallBench b;
  std::string path;
  // Each part is 13 characters, so 21 parts give 273, cut to 263 below. That is 8 more than the
  // field takes. The changing digit makes a view shifted by one part look different.
  for (int i = 0; path.size() < 263; ++i) path += "/verzeichnis" + std::to_string(i % 10);
  path.resize(263);
  b.terminal.Text(path);
  b.terminal.Check([&] {
    EXPECT_EQ(RowText(b.screen, 21, 80, 80), "║");
    EXPECT_EQ(RowText(b.screen, 21, 1, 8), "║ Pfad: ");
    // Columns 9 to 78 show characters 185 to 254, the last 70 of those taken. Column 79 stays free
    // for the cursor.
    EXPECT_EQ(RowText(b.screen, 21, 9, 78), path.substr(255 - 70, 70));  // 255 taken
    EXPECT_EQ(RowText(b.screen, 21, 79, 79), " ");
    EXPECT_EQ(RowText(b.screen, 22), "║" + std::string(78, ' ') + "║");
    EXPECT_EQ(AttrRow(b.screen, 21), "31*80");
    EXPECT_EQ(b.screen.CursorColumn(), 79);
    EXPECT_EQ(b.screen.CursorRow(), 21);
  });
  // 255 - 200 leaves 55 characters. They fit without scrolling, so the path shows from its start
  // and the cursor stands at 9 + 55 = 64.
  for (int i = 0; i < 200; ++i) b.terminal.Key('\b');
  b.terminal.Check([&] {
    EXPECT_EQ(RowText(b.screen, 21, 9, 79), path.substr(0, 55) + std::string(16, ' '));
    EXPECT_EQ(RowText(b.screen, 21, 80, 80), "║");
    EXPECT_EQ(b.screen.CursorColumn(), 64);
  });
  b.terminal.Key(27);
  // Esc does not leave the path field. The installer goes on reading, and the end of the script
  // comes out as this exception.
  EXPECT_THROW(b.Run(), ScriptExhausted);
}

// A pasted path is typed into the field; its line end is a blank, not the end of the input.
TEST(InstallerRunTest, PastedPathIsTypedInAndDoesNotEndTheInput) {
  InstallBench b;
  b.terminal.Paste("ziel\nrest");
  b.terminal.Check([&] {
    EXPECT_EQ(RowText(b.screen, 21, 9, 18), "ziel rest ");
    // Nine characters from column 9 put the cursor on 18. Had the line end counted as Enter, the
    // installation would have begun with "ziel".
    EXPECT_EQ(b.screen.CursorColumn(), 18);
  });
  b.terminal.Key(27);
  EXPECT_THROW(b.Run(), ScriptExhausted);
}

TEST(InstallerRunTest, InstallsIntoARelativePathAndEndsOnTheClosingScreen) {
  InstallBench b;
  b.terminal.Check([&] {
    EXPECT_EQ(RowText(b.screen, 21, 3, 8), "Pfad: ");
    EXPECT_EQ(b.screen.Cursor(), CursorShape::Normal);
    EXPECT_EQ(b.screen.CursorColumn(), 9);
    EXPECT_EQ(b.screen.CursorRow(), 21);
  });
  b.terminal.Key('\r');  // an empty line is asked again at the same place
  b.terminal.Check([&] {
    EXPECT_EQ(b.screen.CursorColumn(), 9);
    EXPECT_EQ(b.screen.CursorRow(), 21);
  });
  // Backspace takes the X away, Left does nothing, the ä is typed and removed as one character
  // though it is two bytes in UTF-8, and Esc is passed over. What remains is "ziel", with the
  // cursor at 9 + 4 = 13.
  b.terminal.Text("zielX").Key('\b').Scan(75).Text("ä").Key('\b').Key(27);
  b.terminal.Check([&] {
    EXPECT_EQ(RowText(b.screen, 21, 9, 14), "ziel  ");
    EXPECT_EQ(AttrAt(b.screen, 12, 21), kWhiteOnBlue);
    EXPECT_EQ(b.screen.CursorColumn(), 13);
  });
  b.terminal.Key('\r');
  b.terminal.Check([&] {
    const Screen& s = b.screen;
    EXPECT_EQ(s.Cursor(), CursorShape::Hidden);
    EXPECT_EQ(RowText(s, 13, 29, 49), "Installation beendet.");
    EXPECT_EQ(RowText(s, 15, 9, 71),
              "Das Programm  können Sie  nun durch Eingabe von BUKIVA starten.");
    EXPECT_EQ(RowText(s, 16, 10, 70),
              "Das Handbuch können Sie sich durch Eingabe von FIBEL ansehen.");
    EXPECT_EQ(RowText(s, 19, 24, 54), "Mit einer <Taste> bestätigen...");
    EXPECT_EQ(RowText(s, 12, 2, 79), std::string(78, ' '));  // the drive is gone
    EXPECT_EQ(RowText(s, 21, 2, 79), std::string(78, ' '));
    EXPECT_EQ(AttrAt(s, 30, 13), kWhiteOnBlue);
  });
  b.terminal.Mouse(40, 12, true, false);  // a click ends the wait like a key

  EXPECT_EQ(b.Run(), 0);
  EXPECT_TRUE(b.terminal.ScriptDone());
  // The pause belongs to a completed installation. The aborted one below ends with none.
  EXPECT_EQ(b.terminal.PausedMilliseconds(), kFinalPauseMs);
  // The page is blanked at the end, and its colour goes back from 31 to 7.
  EXPECT_EQ(RowText(b.screen, 13), std::string(80, ' '));
  EXPECT_EQ(AttrRow(b.screen, 1), "7*80");

  const fs::path target = b.dir.Path() / "ziel";
  // The installer leaves the process in the new directory.
  EXPECT_EQ(fs::current_path(), target);
  // The names arrive in lower case, however they were written in the delivery.
  for (const char* name : {"fibel", "hinweise.txt", "bukiva.bib", "bukiva", "bukiva.tag"}) {
    EXPECT_TRUE(fs::exists(target / name)) << name;
  }
  EXPECT_EQ(b.dir.ReadFile("ziel/bukiva"), std::string(30000, 'p'));
  // The count shows that nothing besides the five delivered files was put there.
  EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 5);
}

TEST(InstallerRunTest, ExistingDirectoryIsFilledAgain) {
  InstallBench b;
  fs::create_directory(b.dir.Path() / "alt");
  // An old file with different content, to tell overwriting from skipping.
  b.dir.WriteFile("alt/bukiva.tag", "99\r\n");
  const std::string target = (b.dir.Path() / "alt").string();
  b.terminal.Text(target).Key('\r');
  b.terminal.Check([&] { EXPECT_TRUE(ScreenContains(b.screen, "Installation beendet.")); });
  b.terminal.Key(' ');
  EXPECT_EQ(b.Run(), 0);
  EXPECT_EQ(b.dir.ReadFile("alt/bukiva.tag"), "2\r\n");
}

TEST(InstallerRunTest, FailedCopyShowsTheAbortScreenAndKeepsEarlierFiles) {
  InstallBench b;
  // bukiva.bib cannot be created where a directory of that name stands.
  fs::create_directories(b.dir.Path() / "ziel" / "bukiva.bib");
  b.terminal.Text("ziel").Key('\r');
  b.terminal.Check([&] {
    const Screen& s = b.screen;
    EXPECT_EQ(RowText(s, 13, 27, 51), "Installation abgebrochen.");
    // The screen names a likely cause in general terms. It is the same text whichever file failed.
    EXPECT_EQ(RowText(s, 15, 12, 66), "Wahrscheinlich konnte eine Datei nicht gefunden werden.");
    EXPECT_EQ(RowText(s, 19, 12, 42), "Mit einer <Taste> bestätigen...");
    EXPECT_EQ(RowText(s, 21, 2, 79), std::string(78, ' '));
    EXPECT_FALSE(ScreenContains(s, "Installation beendet."));
  });
  b.terminal.Key('x');
  // An aborted installation also returns 0, so the return value does not tell the two outcomes
  // apart.
  EXPECT_EQ(b.Run(), 0);
  EXPECT_EQ(b.terminal.PausedMilliseconds(), 0);
  // Files copied before the failure stay where they are, and bukiva, which comes after bukiva.bib,
  // is not attempted.
  EXPECT_EQ(b.dir.ReadFile("ziel/hinweise.txt"), "Hinweise\r\n");
  EXPECT_TRUE(fs::exists(b.dir.Path() / "ziel" / "fibel"));
  EXPECT_FALSE(fs::exists(b.dir.Path() / "ziel" / "bukiva"));
}

TEST(InstallerRunTest, TargetThatCannotBeCreatedAborts) {
  InstallBench b;
  // The parent directories do not exist either, and the installer does not create them on the way.
  b.terminal.Text("fehlt/auch/ziel").Key('\r');
  b.terminal.Check([&] { EXPECT_TRUE(ScreenContains(b.screen, "Installation abgebrochen.")); });
  b.terminal.Key('\r');
  EXPECT_EQ(b.Run(), 0);
  EXPECT_FALSE(fs::exists(b.dir.Path() / "fehlt"));
}

}  // namespace
}  // namespace bukiva::test
