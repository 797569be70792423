// The command table walked as a whole: every item can be carried out and has help, nothing is
// chosen twice, and the pull-downs placed from the records are the screens as they have always
// been.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/command_table.hh"
#include "menus/help_file.hh"
#include "menus/menu_tables.hh"

namespace bukiva {
namespace {

// Walks the command table and checks it against what depends on it: the actions, the help text,
// the key assignments and the pull-down menus. The first two tests go through the records directly
// and look for gaps and duplicates. The geometry test has PullDownAt work out each menu from those
// records and compares the result with a fixed list of expected numbers, so a changed, added or
// moved record shows up as a difference there. The last test covers the one label that depends on
// a setting.
TEST(CommandTable, EveryItemHasAnActionAndAHelpTopic) {
  for (const Command& command : CommandTable()) {
    EXPECT_NE(command.action, nullptr) << command.shown.code;
    // Commands that stand only on the bar need an action, checked above, but no help topic.
    if (command.shown.menu == kBarOnly) continue;
    // Opened anew for each command, so every search starts at the top of the file. The path comes
    // from the build, which makes the test independent of the current directory.
    std::ifstream help(std::string(BUKIVA_SOURCE_DIR) + "/data/help.txt", std::ios::binary);
    ASSERT_TRUE(help.is_open());
    const HelpTopic topic = ReadHelpTopic(help, command.shown.help_key);
    EXPECT_FALSE(topic.title.empty()) << command.shown.code << " has no help topic";
    EXPECT_FALSE(topic.body.empty()) << command.shown.code;
  }
}

TEST(CommandTable, NoCodeKeyOrHotLetterIsUsedTwice) {
  std::set<std::string> codes;
  std::set<KeyCode> bar_keys;
  // Hot letters need to be unique only within one menu: N serves both 12 and 22.
  std::map<int, std::set<int>> letters_of_menu;
  for (const Command& command : CommandTable()) {
    const MenuCommand& shown = command.shown;
    // insert gives false in second when the value was already in the set, which is how duplicates
    // are found here.
    EXPECT_TRUE(codes.insert(shown.code).second) << shown.code << " twice";
    // Compares addresses: the lookup must return the table's own record, not an equal copy.
    EXPECT_EQ(CommandFor(shown.code), &command) << shown.code;
    for (KeyCode key : shown.keys) EXPECT_TRUE(bar_keys.insert(key).second) << shown.code;
    // 0 means no hot letter, as with 14 and 410, and must not count as a duplicate.
    if (shown.hot_letter != 0) {
      // Folded to upper case, so "n" and "N" in one menu would clash.
      EXPECT_TRUE(letters_of_menu[shown.menu].insert(std::toupper(shown.hot_letter)).second)
          << shown.code << ": hot letter " << shown.hot_letter << " twice in its menu";
    }
  }
  // The bar's own letters open the menus; a key of the table must not shadow one.
  for (int menu = 1; menu <= kMenuCount; ++menu) {
    const KeyCode letter = static_cast<KeyCode>(BarMenuAt(menu).hot_letter);
    EXPECT_EQ(bar_keys.count(letter), 0u) << BarMenuAt(menu).name;
    // The lower-case letter is tested too, so neither form may be taken by a key of the table.
    EXPECT_EQ(bar_keys.count(static_cast<KeyCode>(std::tolower(letter))), 0u);
  }
}

// Expected place and keys of one menu line. An item without a hot letter has 0 for both hot_column
// and key.
struct ExpectedItem {
  std::string code;
  int row, hot_column;
  char key;
  std::vector<KeyCode> extra_keys;
};

// The fields stand in the order of the number rows below, so a new field must be added at the same
// place in every row.
struct ExpectedPullDown {
  int menu, column, row, width, height, title_column, title_row, separator_column,
      separator_row, separator_length, item_column;
  std::vector<ExpectedItem> items;
};

// The pull-downs as they were written out by hand, number by number, before the records
// placed them.
const std::vector<ExpectedPullDown>& TodaysPullDowns() {
  // Menu 1 shows how the numbers hang together: column 3, row 7, width 22 give title row 8,
  // separator at column 4, row 9, 20 long, and items from column 4. Its height 12 is six items,
  // two empty rows (12 and 16) and four rows for frame, title and separator.
  static const std::vector<ExpectedPullDown> screens = {
      {1, 3, 7, 22, 12, 11, 8, 4, 9, 20, 4,
       {
           {"11", 10, 5, 'L', {}},
           {"12", 11, 5, 'N', {}},
           {"13", 13, 5, 'V', {}},
           {"14", 14, 0, 0, {}},
           {"15", 15, 5, 'U', {}},
           {"16", 17, 5, 'O', {}},
       }},
      {2, 25, 14, 19, 8, 29, 15, 26, 16, 17, 26,
       {
           {"21", 17, 27, 'E', {188}},
           {"22", 18, 27, 'N', {190, 210}},
           {"23", 19, 27, 'L', {194, 211}},
           {"24", 20, 27, 'D', {}},
       }},
      {3, 42, 10, 27, 13, 52, 11, 43, 12, 25, 43,
       {
           {"31", 13, 49, 'A', {}},
           {"32", 14, 49, 'T', {}},
           {"33", 15, 49, 'S', {}},
           {"34", 16, 49, 'I', {}},
           {"35", 17, 51, 'R', {}},
           {"36", 18, 44, 'V', {}},
           {"37", 19, 45, 'U', {}},
           {"38", 20, 44, 'E', {}},
           {"39", 21, 47, 'Z', {}},
       }},
      {4, 30, 10, 30, 14, 39, 11, 31, 12, 28, 31,
       {
           {"41", 13, 32, 'M', {}},
           {"42", 14, 32, 'K', {}},
           {"43", 15, 34, 'C', {}},
           {"44", 16, 37, 'T', {}},
           {"45", 17, 37, 'S', {}},
           {"46", 18, 37, 'G', {}},
           {"47", 19, 33, 'L', {}},
           {"48", 20, 32, 'N', {}},
           {"49", 21, 32, 'V', {}},
           {"410", 22, 0, 0, {}},
       }},
      {5, 9, 12, 26, 9, 10, 13, 10, 14, 24, 10,
       {
           {"51", 15, 11, 'A', {}},
           {"52", 16, 12, 'L', {}},
           {"53", 17, 11, 'M', {}},
           {"54", 18, 12, 'I', {}},
           {"55", 19, 17, 'D', {}},
       }},
      {6, 60, 11, 18, 8, 61, 12, 61, 13, 16, 61,
       {
           {"61", 14, 62, 'P', {}},
           {"62", 15, 62, 'N', {}},
           {"63", 16, 62, 'M', {}},
           {"64", 17, 62, 'I', {}},
       }},
  };
  return screens;
}

TEST(CommandTable, DerivedGeometryGivesTodaysScreens) {
  for (const ExpectedPullDown& want : TodaysPullDowns()) {
    // The 1 switches the shadow on; it changes a label, and labels are not compared here.
    const PullDownMenu got = PullDownAt(ShownCommands(), want.menu, 1);
    SCOPED_TRACE("menu " + std::to_string(want.menu));
    EXPECT_EQ(got.column, want.column);
    EXPECT_EQ(got.row, want.row);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.title_column, want.title_column);
    EXPECT_EQ(got.title_row, want.title_row);
    EXPECT_EQ(got.separator_column, want.separator_column);
    EXPECT_EQ(got.separator_row, want.separator_row);
    EXPECT_EQ(got.separator_length, want.separator_length);
    EXPECT_EQ(got.item_column, want.item_column);
    // Must stop the test on a difference, because the loop below indexes both lists by the same i.
    ASSERT_EQ(got.items.size(), want.items.size());
    for (size_t i = 0; i < want.items.size(); ++i) {
      const ExpectedItem& item = want.items[i];
      SCOPED_TRACE(item.code);
      EXPECT_EQ(got.items[i].code, item.code);
      EXPECT_EQ(got.items[i].row, item.row);
      EXPECT_EQ(got.items[i].hot_column, item.hot_column);
      EXPECT_EQ(got.items[i].key, item.key);
      // Compared as lists, so the order counts: 190 before 210 for item 22.
      EXPECT_EQ(got.items[i].extra_keys, item.extra_keys);
    }
  }
}

// The shadow item's label ends in a tick only while the shadow is on.
TEST(CommandTable, ShadowItemShowsTheSwitch) {
  // Index 2 is the third item, code 63. The labels are in code page 437, where \x81 is ü and \xFB
  // the tick.
  EXPECT_EQ(PullDownAt(ShownCommands(), kMenuSetup, 1).items[2].label, "Men\x81schatten \xFB");
  // A blank takes the place of the tick, so both labels are 14 characters long.
  EXPECT_EQ(PullDownAt(ShownCommands(), kMenuSetup, 0).items[2].label, "Men\x81schatten  ");
}

}  // namespace
}  // namespace bukiva
