// The file picker's pure rules: layout validation, grid, highlight moves, parent, texts, masks
// and the listing order.
#include "menus/file_picker_rules.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

#include "menus/directory_search.hh"
#include "menus/file_picker_layout.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva {
namespace {

// One row of the table: the settings handed in, the values expected after ValidateLayout, and a
// name that operator<< prints for the case.
struct LayoutCase {
  const char* name;
  FilePickerLayout in;
  int x, y, columns, rows;
};
std::ostream& operator<<(std::ostream& os, const LayoutCase& c) { return os << c.name; }

FilePickerLayout With(int x, int y, int columns, int rows, bool info = true) {
  FilePickerLayout l;
  l.x = x;
  l.y = y;
  l.columns = columns;
  l.rows = rows;
  l.info_line = info;
  return l;
}

class Validate : public testing::TestWithParam<LayoutCase> {};

TEST_P(Validate, BringsSettingsIntoRange) {
  const LayoutCase& c = GetParam();
  FilePickerLayout l = c.in;
  ValidateLayout(l);
  EXPECT_EQ(l.x, c.x);
  EXPECT_EQ(l.y, c.y);
  EXPECT_EQ(l.columns, c.columns);
  EXPECT_EQ(l.rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Validate,
    testing::Values(LayoutCase{"standard passes", With(15, 5, 4, 15), 15, 5, 4, 15},
                    LayoutCase{"info line needs four columns", With(15, 5, 2, 15), 15, 5, 4, 15},
                    LayoutCase{"too many columns", With(1, 1, 7, 10, false), 1, 1, 6, 10},
                    LayoutCase{"no columns, no info line", With(1, 1, 0, 10, false), 1, 1, 6, 10},
                    LayoutCase{"too many rows", With(1, 1, 4, 23), 1, 1, 4, 22},
                    LayoutCase{"x too far right is centred", With(28, 5, 4, 15), 13, 5, 4, 15},
                    LayoutCase{"x at the limit", With(27, 5, 4, 15), 27, 5, 4, 15},
                    LayoutCase{"y too low is centred", With(15, 9, 4, 15), 15, 3, 4, 15},
                    LayoutCase{"y zero with a full page", With(0, 0, 4, 22), 13, 1, 4, 22}));

TEST(PickerGeometry, StandardBoxAndGrid) {
  const FilePickerLayout l;
  EXPECT_EQ(l.Right(), 69);
  EXPECT_EQ(l.Bottom(), 22);
  // Entries are numbered along the rows, with columns 13 apart. Entry 60 has index 59, so its
  // column is 59 % 4 = 3 and its row 59 / 4 = 14, which puts it at 16 + 39 = 55 and 7 + 14 = 21.
  EXPECT_EQ(EntryPosition(l, 1), (CellPosition{16, 7}));
  EXPECT_EQ(EntryPosition(l, 4), (CellPosition{55, 7}));
  EXPECT_EQ(EntryPosition(l, 5), (CellPosition{16, 8}));
  EXPECT_EQ(EntryPosition(l, 60), (CellPosition{55, 21}));
  FilePickerLayout no_info;
  no_info.info_line = false;
  EXPECT_EQ(no_info.Bottom(), 21);
  EXPECT_EQ(EntryPosition(no_info, 1), (CellPosition{16, 6}));
}

TEST(PickerGeometry, ResetKeepsTheHandedMessageColours) {
  FilePickerLayout l;
  l.SetMessageColours(14, 1, false);
  // Moved off its standard 15 so that the reset shows, while the handed frame colours 14 and 1
  // must outlast it.
  l.x = 3;
  l.ResetToStandard(false);
  EXPECT_EQ(l.x, 15);
  EXPECT_EQ(l.frame_foreground, 14);
  EXPECT_EQ(l.frame_background, 1);
  l.ResetToStandard(true);
  EXPECT_EQ(l.frame_foreground, 15);
  EXPECT_EQ(l.frame_background, 0);
  EXPECT_EQ(l.file_foreground, 0);
  EXPECT_EQ(l.highlight_background, 7);
}

struct MoveCase {
  const char* name;
  KeyCode key;
  int s, n, expected;
};
std::ostream& operator<<(std::ostream& os, const MoveCase& c) { return os << c.name; }

class Move : public testing::TestWithParam<MoveCase> {};

// Four columns of fifteen rows, as in the standard layout.
TEST_P(Move, FromEntryOnAPage) {
  const MoveCase& c = GetParam();
  EXPECT_EQ(MoveHighlight(c.key, c.s, c.n, 4, 15), c.expected);
}

// Ten entries fill the rows 1-4, 5-8 and 9-10, so two columns hold three entries and two hold two.
// Up and down run through the columns as one loop: down from 9 goes on at 2, up from 1 ends at 8.
// Left and right step by number and wrap. The mouse moves never wrap: down from 7 would need entry
// 11, so 7 stays, and right from 8 stays although entry 9 exists.
INSTANTIATE_TEST_SUITE_P(
    Table, Move,
    testing::Values(MoveCase{"up from 1 to the bottom of the last column", keys::kUp, 1, 10, 8},
                    MoveCase{"down from 8 to entry 1", keys::kDown, 8, 10, 1},
                    MoveCase{"down from 9 to the top of column 2", keys::kDown, 9, 10, 2},
                    MoveCase{"up from 3 to the bottom of column 2", keys::kUp, 3, 10, 10},
                    MoveCase{"up from 2 to the bottom of column 1", keys::kUp, 2, 10, 9},
                    MoveCase{"up inside a column", keys::kUp, 7, 10, 3},
                    MoveCase{"down inside a column", keys::kDown, 3, 10, 7},
                    MoveCase{"up on a single entry", keys::kUp, 1, 1, 1},
                    MoveCase{"down past a short last column", keys::kDown, 3, 3, 1},
                    MoveCase{"up on a full page", keys::kUp, 1, 60, 60},
                    MoveCase{"left wraps to n", keys::kLeft, 1, 10, 10},
                    MoveCase{"right wraps to 1", keys::kRight, 10, 10, 1},
                    MoveCase{"mouse up in the top row stays", keys::kMouseUp, 3, 10, 3},
                    MoveCase{"mouse up", keys::kMouseUp, 6, 10, 2},
                    MoveCase{"mouse down past n stays", keys::kMouseDown, 7, 10, 7},
                    MoveCase{"mouse down", keys::kMouseDown, 6, 10, 10},
                    MoveCase{"mouse left in the first column stays", keys::kMouseLeft, 5, 10, 5},
                    MoveCase{"mouse left", keys::kMouseLeft, 6, 10, 5},
                    MoveCase{"mouse right in the last column stays", keys::kMouseRight, 8, 10, 8},
                    MoveCase{"mouse right at n stays", keys::kMouseRight, 10, 10, 10},
                    MoveCase{"mouse right", keys::kMouseRight, 9, 10, 10},
                    MoveCase{"another key", 'x', 6, 10, 6}));

TEST(PickerTexts, ParentOfADirectory) {
  // The argument ends in a slash and the result does not, unless it is the root, which is its own
  // parent.
  EXPECT_EQ(ParentDirectory("/bib/daten/"), "/bib");
  EXPECT_EQ(ParentDirectory("/bib/"), "/");
  EXPECT_EQ(ParentDirectory("/"), "/");
}

TEST(PickerTexts, FileInfoWithoutLeadingZeros) {
  std::tm time{};
  time.tm_mday = 5;
  // tm_mon counts from 0 and tm_year from 1900, so this is 5 March 1992.
  time.tm_mon = 2;
  time.tm_year = 92;
  time.tm_hour = 9;
  time.tm_min = 7;
  EXPECT_EQ(FileInfoText("A.BIB", 1152, time), "A.BIB  1152  5.3.92  9:7");
  time.tm_year = 105;  // 2005
  // The year is cut to its last two digits and printed without padding: 105 % 100 = 5.
  EXPECT_EQ(FileInfoText("A.BIB", 0, time), "A.BIB  0  5.3.5  9:7");
}

TEST(PickerTexts, TitleFallsBackToTheMask) {
  EXPECT_EQ(PickerTitle("/bib/", "*.BIB", 53), " Directory /bib/*.BIB ");
  // The full title is 22 characters long with its spaces: a width of 21 falls back to the mask, 22
  // holds it.
  EXPECT_EQ(PickerTitle("/bib/", "*.BIB", 21), " *.BIB ");
  EXPECT_EQ(PickerTitle("/bib/", "*.BIB", 22), " Directory /bib/*.BIB ");
}

TEST(Masks, DosWildcardsWithoutRegardToCase) {
  // The mask *.* takes in names without a dot, as in DOS, while *.BIB does need its dot and
  // rejects BIB. A mask must cover the whole name, so ALT.BIB.BAK fails, but a star may run across
  // dots, as in x.tar.bib.
  struct {
    const char *mask, *name;
    bool match;
  } cases[] = {
      {"*.BIB", "BUKIVA.BIB", true}, {"*.BIB", "alt.bib", true},   {"*.BIB", "ALT.BIBX", false},
      {"*.BIB", "BIB", false},       {"*.BIB", "..", false},       {"*.*", "..", true},
      {"*.*", "README", true},       {"*.*", ".profile", true},    {"A?.TXT", "ab.txt", true},
      {"A?.TXT", "abc.txt", false},  {"*.BIB", "x.tar.bib", true}, {"*.BIB", "ALT.BIB.BAK", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MaskMatches(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

TEST(DirectorySearch, ParentFirstThenDirectoriesThenFilesByNameWithoutCase) {
  test::TempDir dir;
  for (const char* name : {"b.BIB", "A.BIB", "C.TXT", ".hidden"}) std::ofstream(dir.Path() / name);
  std::filesystem::create_directory(dir.Path() / "zeta");
  std::filesystem::create_directory(dir.Path() / "Alpha");
  std::filesystem::create_symlink("/nonexistent/target", dir.Path() / "dangling.BIB");

  const auto names = [&](const char* mask, int attributes) {
    DirectorySearch search;
    search.Start(dir.Path().string() + "/", mask, attributes);
    std::string joined;
    while (auto entry = search.Next()) joined += entry->name + (entry->directory ? "/ " : " ");
    return joined;
  };
  // Without regard to case b.BIB comes before C.TXT; by byte value the capital C would come first.
  // The dangling link is left out.
  EXPECT_EQ(names("*.*", entry_attr::kAll), "../ Alpha/ zeta/ .hidden A.BIB b.BIB C.TXT ");
  // The mask holds for directories and the parent entry too, so neither shows up here.
  EXPECT_EQ(names("*.BIB", entry_attr::kAll), "A.BIB b.BIB ");
  EXPECT_EQ(names("*.*", entry_attr::kArchive), "A.BIB b.BIB C.TXT ");
}

// More entries than are put in order at first: the whole listing still comes in the order of
// ListedBefore, a link counts as what it points to, size and time come with each entry, and
// Seek goes back without reading the directory again.
TEST(DirectorySearch, LargeListingInOrderAndSeekable) {
  test::TempDir dir;
  std::vector<DirEntry> expected{{"..", 0, 0, true}};
  for (int i = 0; i < 700; ++i) {
    // 379 and 700 have no common factor, so n takes each value from 0 to 699 once, out of order:
    // 0, 379, 58 and so on. As the file is n bytes long, its size also identifies it.
    const int n = (i * 379) % 700;
    const std::string name = std::string(n % 2 ? "Buch" : "bUCH") + std::to_string(n) + ".bib";
    std::ofstream(dir.Path() / name) << std::string(static_cast<size_t>(n), 'x');
    expected.push_back({name, static_cast<uint64_t>(n), 0, false});
  }
  for (const char* name : {"ordner", "Archiv"}) {
    std::filesystem::create_directory(dir.Path() / name);
    expected.push_back({name, 0, 0, true});
  }
  std::filesystem::create_directory_symlink(dir.Path() / "ordner", dir.Path() / "Zu_ordner");
  expected.push_back({"Zu_ordner", 0, 0, true});
  // ListedBefore itself supplies the order here, so this test checks that the search obeys it; the
  // order as such is pinned by the test above.
  std::sort(expected.begin(), expected.end(), ListedBefore);

  DirectorySearch search;
  search.Start(dir.Path().string(), "*.*", entry_attr::kAll);
  std::vector<DirEntry> listed;
  while (auto entry = search.Next()) listed.push_back(*entry);
  ASSERT_EQ(listed.size(), expected.size());
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].name, expected[i].name) << i;
    EXPECT_EQ(listed[i].directory, expected[i].directory) << i;
    if (!expected[i].directory) {
      EXPECT_EQ(listed[i].size, expected[i].size) << i;
    }
    EXPECT_NE(listed[i].modified, 0) << i;
  }
  std::filesystem::remove(dir.Path() / expected[400].name);  // listed already: no new read
  // Seek counts from 0, and the four directories come first, so entry 400 is one of the files.
  // Getting it back after its removal shows that the listing was kept.
  search.Seek(400);
  const auto again = search.Next();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->name, expected[400].name);
}

TEST(DirectorySearch, TheRootHasNoParentEntry) {
  DirectorySearch search;
  // The mask *.* matches the parent entry, as the mask test shows, so its absence here is due to
  // the root alone.
  search.Start("/", "*.*", entry_attr::kAll);
  while (auto entry = search.Next()) EXPECT_NE(entry->name, "..");
}

}  // namespace
}  // namespace bukiva
