// A menu command as the menus show it: the menu-visible half of a record of the command table
// (app/command_table.cc), which adds the action. The pull-downs' rows, hot-letter columns and
// window sizes follow from the order of the records and their labels (menus/menu_tables.hh).
#pragma once

#include <span>
#include <vector>

#include "screen/keyboard.hh"

namespace bukiva {

// The menu of a command that no pull-down shows: only a key of the bar chooses it.
inline constexpr int kBarOnly = 0;

struct MenuCommand {
  const char* code;          // a name of menus/command_codes.hh, handed to the dispatcher
  int menu = kBarOnly;       // the pull-down 1-6 the item stands in; items follow table order
  const char* label = "";    // UTF-8; as wide as the other labels of its pull-down
  char hot_letter = 0;       // its first place in the label is written in white, and its upper
                             // case chooses the item in either case; 0: none
  std::vector<KeyCode> keys = {};  // shortcuts of the bar; inside a pull-down only where the
                                   // pull-down takes keys (KARTEIKARTE)
  const char* status = "";   // UTF-8, row 25 while the item is highlighted
  const char* help_key = "";  // the topic's key line in the help file; "" for a bar-only command

  // Irregularities of the screens, stated where they occur.
  bool blank_row_before = false;   // an empty row groups the items above and below
  bool key_selects_menu = false;   // the bar selects the item's menu before returning the code
  bool shows_shadow_tick = false;  // the label's last cell shows "√" while the shadow is on
};

using MenuCommands = std::span<const MenuCommand>;

// The command a key of the bar returns, or nullptr.
const MenuCommand* CommandForBarKey(MenuCommands commands, KeyCode key);

}  // namespace bukiva
