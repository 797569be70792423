// The command table: one record per command of the menu bar, holding what the menus show of it
// (menus/menu_commands.hh), what it does, and the menu to preselect afterwards.
#pragma once

#include <string>
#include <vector>

#include "commands/app.hh"
#include "menus/command_codes.hh"
#include "menus/menu_commands.hh"

namespace bukiva {

// The menu a command preselects afterwards; kSameMenu leaves it to the action (or as it was).
inline constexpr int kSameMenu = 0;

struct Command {
  MenuCommand shown;
  void (*action)(App& app);
  int then_menu;
};

// In the order of the pull-downs' items; bar-only commands last.
const std::vector<Command>& CommandTable();

// The shown halves of the table, in its order, for the menus.
MenuCommands ShownCommands();

// The record of a code, or nullptr (help codes have none).
const Command* CommandFor(const std::string& code);

// Help for a menu of the bar or a menu item, by the help file's key.
void ShowHelp(App& app, const std::string& help_key);
// A help code of the bar (codes::HelpCode): the topic of its third and fourth characters, a
// non-digit counting as 0; the bar sends major 0 and its selected menu, which stays selected.
void ShowHelpForCode(App& app, const std::string& code);

}  // namespace bukiva
