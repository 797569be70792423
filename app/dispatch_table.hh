// The dispatch table: which command each menu code carries out, and the menu to preselect
// afterwards.
#pragma once

#include <string>
#include <vector>

#include "commands/app.hh"
#include "menus/command_codes.hh"

namespace bukiva {

// The menu a row preselects afterwards; kSameMenu leaves it to the action (or as it was).
inline constexpr int kSameMenu = 0;

struct DispatchRow {
  const char* code;  // a name of codes::, compared as exact text; nullptr: any code holding
                     // codes::kHelp
  void (*action)(App& app, const std::string& code);
  int menu;

  bool Matches(const std::string& command) const {
    return code != nullptr ? command == code : command.find(codes::kHelp) != std::string::npos;
  }
};

// Rows in the order they are compared, top to bottom.
const std::vector<DispatchRow>& DispatchTable();

// Help for a menu (minor 0) or a menu item.
void ShowHelp(App& app, int major, int minor);

}  // namespace bukiva
