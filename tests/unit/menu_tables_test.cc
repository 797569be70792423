/*
 * Checks that the layout tables behind the menu bar and its pull-downs agree with themselves.
 * Columns, rows, widths and hot letters are worked out from one another, so a changed label or
 * command shows up here when its neighbours were not adjusted.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "app/command_table.hh"
#include "menus/menu_tables.hh"

namespace bukiva {
namespace {

// The bar is typed in by hand and the pull-downs follow from the command table; these
// cross-checks catch a shifted column or a label of the wrong width.
TEST(MenuTables, BarNamesAndHotLettersSitAtTheirColumns) {
  const std::string& bar = MenuBarText();
  ASSERT_EQ(bar.size(), 80u);
  for (int menu = 1; menu <= kMenuCount; ++menu) {
    const BarMenu& m = BarMenuAt(menu);
    // Columns count from 1 and string positions from 0, hence the - 1.
    EXPECT_EQ(bar.substr(m.name_column - 1, m.name.size()), m.name) << m.name;
    EXPECT_EQ(bar[m.hot_column - 1], m.hot_letter) << m.name;
    EXPECT_EQ(m.highlight_column, m.name_column - 1) << m.name;
  }
}

TEST(MenuTables, PullDownItemsFitTheirWindowsAndHotLettersMatchLabels) {
  for (int shadow : {0, 1}) {
    for (int menu = 1; menu <= kPullDownCount; ++menu) {
      const PullDownMenu p = PullDownAt(ShownCommands(), menu, shadow);
      // The frame takes one column on either side; a label with its two blanks must fill the rest
      // exactly.
      const int inner = p.width - 2;
      EXPECT_EQ(p.item_column, p.column + 1);
      EXPECT_EQ(p.separator_length, inner);
      EXPECT_EQ(p.separator_row, p.row + 2);
      EXPECT_EQ(p.title_row, p.row + 1);
      for (const MenuItem& item : p.items) {
        const std::string line = " " + item.label + " ";
        EXPECT_EQ(static_cast<int>(line.size()), inner) << menu << ": " << item.label;
        EXPECT_GT(item.row, p.separator_row);
        // p.row + p.height - 1 is the bottom frame row, so items have to end above it.
        EXPECT_LT(item.row, p.row + p.height - 1);
        if (item.hot_letter != 0) {
          EXPECT_EQ(static_cast<uint8_t>(line[item.hot_column - p.item_column]), item.hot_letter)
              << menu << ": " << item.label;
          EXPECT_EQ(std::toupper(item.hot_letter), item.key);
        }
        EXPECT_LE(item.status.size(), 76u);
      }
    }
  }
}

TEST(MenuTables, ItemCounts) {
  // One entry per pull-down: a further menu needs a further number here, because counts is indexed
  // by menu - 1.
  const int counts[] = {6, 4, 9, 10, 5, 4};
  for (int menu = 1; menu <= kPullDownCount; ++menu) {
    EXPECT_EQ(static_cast<int>(PullDownAt(ShownCommands(), menu, 1).items.size()), counts[menu - 1]);
  }
  EXPECT_LE(PullDownAt(ShownCommands(), 6, 1).items[3].status.size(), 60u);
}

}  // namespace
}  // namespace bukiva
