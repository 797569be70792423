// PickFile against the in-memory page and a real temporary directory.
#include "menus/file_picker.hh"

#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "screen/memory_terminal.hh"
#include "tests/support/screen_text.hh"
#include "tests/support/temp_dir.hh"
#include "tests/support/unprivileged.hh"

namespace bukiva::test {
namespace {

namespace fs = std::filesystem;

// Runs PickFile over real files while a scripted terminal supplies the keys. A test makes its
// files with relative names in the current directory, queues keys and screen checks on the
// terminal, and then calls Pick, which reads that directory and works through the script. The
// queued checks therefore run in the middle of PickFile, between one key and the next, and look at
// the page it has drawn so far. What PickFile returns, and the directory it leaves behind in the
// string and in the process, is checked afterwards.
class FilePickerTest : public testing::Test {
 protected:
  FilePickerTest() { layout.ResetToStandard(false); }

  // The stream is a temporary that closes at the end of the statement, so the size and time on
  // disk are settled before a caller goes on to change the time with utime.
  void MakeFile(const fs::path& path, size_t size = 0) {
    std::ofstream(path) << std::string(size, 'x');
  }
  // The directory is read afresh on each call, so a test may change the current directory first.
  // It stays in a member because PickFile updates it when the user descends.
  std::string Pick(const std::string& mask = "*.BIB") {
    directory = CurrentDirectory();
    return PickFile(screen, keyboard, layout, directory, mask);
  }
  std::string Cwd() { return fs::current_path().string(); }
  // Columns 15 to 69 are 55 cells, two corners and 53 between them. The fillers in the expected
  // frames are worked out from that 53.
  std::string Top() { return RowText(screen, 5, 15, 69); }
  std::string Bottom() { return RowText(screen, 22, 15, 69); }
  std::string Info() { return RowText(screen, 6, 16, 67); }

  TempDir dir;
  // The keyboard is built from the terminal, so the terminal has to be declared before it.
  MemoryTerminal terminal;
  Screen screen;
  Keyboard keyboard{terminal};
  FilePickerLayout layout;
  std::string directory;
};

TEST_F(FilePickerTest, BoxEntriesHighlightAndInfoLine) {
  MakeFile("B.BIB", 1152);
  MakeFile("A.BIB");
  MakeFile("C.TXT");
  // 5 March 1992, 9:07 local time.
  std::tm when{};
  // tm_year counts from 1900 and tm_mon from 0, so 92 and 2 mean March 1992.
  when.tm_year = 92, when.tm_mon = 2, when.tm_mday = 5, when.tm_hour = 9, when.tm_min = 7;
  // A negative value lets mktime work out daylight saving itself, which keeps 9:07 local in
  // whatever zone the test runs.
  when.tm_isdst = -1;
  const utimbuf times{std::mktime(&when), std::mktime(&when)};
  ASSERT_EQ(utime("B.BIB", &times), 0);
  const std::string title = " Directory " + Cwd() + "/*.BIB ";

  terminal
      .Check([&] {
        // size() counts bytes, which equals cells here only as long as the path is plain ASCII.
        EXPECT_EQ(Top(), "┌" + title + Repeat("─", 53 - int(title.size())) + "┐");
        EXPECT_EQ(Bottom(), "└" + Repeat("─", 53) + "┘");
        // In a subdirectory the highlight starts on entry 2.
        EXPECT_EQ(RowText(screen, 7, 15, 44), "│ A.BIB       ►B.BIB       ◄  ");
        // Day, month, hour and minute carry no leading zeros: 9:07 is shown as 9:7.
        EXPECT_EQ(Info(), CentreInField("B.BIB  1152  5.3.92  9:7", 52, ' '));
        EXPECT_EQ(AttrAt(screen, 16, 7), MakeAttr(15, 3));
        // The highlight covers 14 cells, the two markers and a 12-cell name. Entries are 13
        // columns apart, so the closing marker stands where the next entry's opening marker would.
        EXPECT_EQ(AttrRow(screen, 7, 29, 42), "14*14");
        EXPECT_EQ(AttrAt(screen, 40, 6), MakeAttr(14, 3));
        EXPECT_EQ(AttrAt(screen, 70, 6), 8);  // shadow
      })
      .Scan(75)  // Left
      .Check([&] {
        EXPECT_EQ(RowText(screen, 7, 15, 44), "│►A.BIB       ◄B.BIB          ");
        // A.BIB keeps the time of its creation, so the check stops after name and size.
        EXPECT_NE(Info().find(" A.BIB  0  "), std::string::npos);
      })
      .Key(13);
  EXPECT_EQ(Pick(), "A.BIB");
  EXPECT_EQ(screen.Cursor(), CursorShape::Hidden);
}

TEST_F(FilePickerTest, SixtyOneFilesPageForwardAndBack) {
  // Starting at 100 keeps the numbers at three digits, so name order is also number order. Four
  // columns on rows 7 to 21 hold 60 entries, which leaves F160 alone on the second page.
  for (int i = 0; i < 61; ++i) MakeFile("F" + std::to_string(100 + i) + ".BIB");
  terminal
      .Check([&] {
        EXPECT_EQ(RowText(screen, 21, 55, 68), " F159.BIB     ");
        EXPECT_EQ(Bottom(), "└  PgDn " + Repeat("─", 46) + "┘");
        EXPECT_EQ(RowText(screen, 7, 29, 29), "►");
      })
      .Scan(81)  // PgDn
      .Check([&] {
        EXPECT_EQ(RowText(screen, 7, 16, 30), "►F160.BIB    ◄ ");
        // The second page has one entry, so this row must have been cleared of the first page's
        // names.
        EXPECT_EQ(RowText(screen, 8, 16, 68), std::string(53, ' '));
        EXPECT_EQ(Bottom(), "└ PgUp " + Repeat("─", 47) + "┘");
      })
      .Scan(81)  // no more pages: nothing
      .Scan(73)  // PgUp
      .Check([&] {
        EXPECT_EQ(RowText(screen, 7, 16, 28), " F100.BIB    ");
        EXPECT_EQ(RowText(screen, 7, 29, 30), "►F");
        EXPECT_EQ(Bottom(), "└  PgDn " + Repeat("─", 46) + "┘");
      })
      .Key(27);
  EXPECT_EQ(Pick(), kPickEscape);
}

TEST_F(FilePickerTest, DescendingListsEverythingAndFollowsTheUser) {
  fs::create_directory("ALT.BIB");
  fs::create_directory("ALT.BIB/TIEF");
  MakeFile("ALT.BIB/X.BIB");
  MakeFile("ALT.BIB/readme");
  // Taken before Pick runs, because descending changes the current directory.
  const std::string top = Cwd();
  terminal.Check([&] { EXPECT_EQ(RowText(screen, 7, 16, 29), "►ALT.BIB     ◄"); })
      .Key(13)
      .Check([&] {
        EXPECT_NE(Top().find("/ALT.BIB/*.* "), std::string::npos);
        EXPECT_EQ(RowText(screen, 7, 16, 68),
                  " ..          ►TIEF        ◄readme       X.BIB        ");
        // For a directory the info line shows where Enter would lead, in place of size and date.
        EXPECT_EQ(Info(), CentreInField("Directory " + top + "/ALT.BIB/TIEF", 52, ' '));
        EXPECT_EQ(AttrAt(screen, 30, 7), MakeAttr(15, 0));
      })
      .Scan(75)  // Left to ".."
      .Check([&] { EXPECT_EQ(Info(), CentreInField("Directory " + top, 52, ' ')); })
      .Scan(77)
      .Scan(77)
      .Scan(77)
      .Key(13);
  EXPECT_EQ(Pick(), "X.BIB");
  // The string ends in a slash, the process's own directory does not.
  EXPECT_EQ(directory, top + "/ALT.BIB/");
  EXPECT_EQ(Cwd(), top + "/ALT.BIB");
}

TEST_F(FilePickerTest, EmptyListingShowsNoFilesAndOnlyEnterOrEscEnd) {
  MakeFile("A.TXT");
  terminal
      .Check([&] {
        EXPECT_EQ(Info(), CentreInField("No File(s)", 52, ' '));
        EXPECT_EQ(AttrAt(screen, 40, 6), MakeAttr(14, 3));
      })
      .Scan(80)
      .Key('x')
      .Scan(81)
      .Key(13);
  EXPECT_EQ(Pick(), kPickEscape);
  // Enter ended the picker, and the three keys before it were read without effect.
  EXPECT_TRUE(terminal.ScriptDone());
}

TEST_F(FilePickerTest, LongNamesAreCutOnScreenAndReturnedWhole) {
  MakeFile("Ein_sehr_langer_Name.bib");
  MakeFile("Z.BIB");
  terminal.Check([&] { EXPECT_EQ(RowText(screen, 7, 16, 43), " Ein_sehr_lan►Z.BIB       ◄ "); })
      .Scan(75)
      .Check([&] { EXPECT_EQ(RowText(screen, 7, 16, 29), "►Ein_sehr_lan◄"); })
      .Key(13);
  // The screen shows the first 12 characters, but the result is the full name. The lower-case
  // extension still matches the mask.
  EXPECT_EQ(Pick(), "Ein_sehr_langer_Name.bib");
}

TEST_F(FilePickerTest, LongDirectoryTitleFallsBackToTheMask) {
  // The fixed words, the mask and these 40 letters already come to 59 cells, more than the 53
  // inside the frame, however short the temporary path is.
  const fs::path deep = fs::path(Cwd()) / std::string(40, 'd');
  fs::create_directory(deep);
  fs::current_path(deep);
  MakeFile("A.BIB");
  terminal.Check([&] { EXPECT_EQ(Top(), "┌ *.BIB " + Repeat("─", 46) + "┐"); }).Key(27);
  EXPECT_EQ(Pick(), kPickEscape);
}

TEST_F(FilePickerTest, EscRefusedWhenNotAllowedAndDirectoryThatCannotBeEntered) {
  MakeFile("A.BIB");
  layout.esc_allowed = false;
  terminal.Key(27).Check([&] { EXPECT_EQ(RowText(screen, 7, 16, 16), "►"); }).Key(13);
  EXPECT_EQ(Pick(), "A.BIB");

  std::string missing = Cwd() + "/fehlt";
  const std::vector<Cell> before = screen.Cells();
  // No keys are queued for this call, so it has to return before it reads the keyboard.
  EXPECT_EQ(PickFile(screen, keyboard, layout, missing, "*.*"), "");
  EXPECT_TRUE(screen.Cells() == before);
}

// Another user's directory (or lost+found): Enter only beeps and the listing stays.
TEST_F(FilePickerTest, DirectoryTheUserMayNotEnterOnlyBeeps) {
  // Root passes permission checks whatever the mode says, so its rights must be given up before
  // the closed directory means anything.
  const UnprivilegedWhenRoot unprivileged(dir.Path());
  if (!unprivileged.ok()) GTEST_SKIP() << "root could not give up its rights";
  fs::create_directory("ZU");
  fs::permissions("ZU", fs::perms::none);
  MakeFile("A.BIB");
  const std::string top = Cwd();
  terminal.Check([&] { EXPECT_EQ(RowText(screen, 7, 29, 42), "►ZU          ◄"); })
      .Key(13)
      .Check([&] {
        EXPECT_EQ(terminal.Bells(), 1);
        EXPECT_EQ(RowText(screen, 7, 16, 42), " ..          ►ZU          ◄");
        EXPECT_NE(Top().find(" Directory " + top + "/*.* "), std::string::npos);
      })
      .Scan(77)
      .Key(13);
  EXPECT_EQ(Pick("*.*"), "A.BIB");
  EXPECT_EQ(Cwd(), top);
}

// A directory that may be entered but not listed (mode 711) shows only the way back.
TEST_F(FilePickerTest, DirectoryThatCannotBeListedStillLeadsBack) {
  const UnprivilegedWhenRoot unprivileged(dir.Path());
  if (!unprivileged.ok()) GTEST_SKIP() << "root could not give up its rights";
  fs::create_directory("NUR");
  MakeFile("NUR/versteckt.BIB");
  // Execute without read allows entering but not listing. The file inside is made first, since
  // afterwards the directory takes no new ones.
  fs::permissions("NUR", fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
  MakeFile("A.BIB");
  const std::string top = Cwd();
  terminal.Key(13)  // into NUR, the highlight's start
      .Check([&] {
        // With no second entry the highlight falls back to the first.
        EXPECT_EQ(RowText(screen, 7, 16, 29), "►..          ◄");
        EXPECT_EQ(RowText(screen, 7, 30, 42), std::string(13, ' '));
      })
      .Key(13)  // back up
      .Check([&] { EXPECT_EQ(RowText(screen, 7, 29, 42), "►NUR         ◄"); })
      .Scan(77)
      .Key(13);
  EXPECT_EQ(Pick("*.*"), "A.BIB");
  EXPECT_EQ(Cwd(), top);
}

}  // namespace
}  // namespace bukiva::test
