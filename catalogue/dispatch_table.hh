// The dispatch table: which command each menu code carries out, and the menu to preselect
// afterwards.
#pragma once

#include <string>
#include <vector>

#include "catalogue/app.hh"

namespace bukiva {

// The menu a row preselects afterwards; kSameMenu leaves it to the action (or as it was).
inline constexpr int kSameMenu = 0;

struct DispatchRow {
  const char* code;  // compared as exact text; nullptr: any code holding "F1" (help)
  void (*action)(App& app, const std::string& code);
  int menu;

  bool Matches(const std::string& command) const {
    return code != nullptr ? command == code : command.find("F1") != std::string::npos;
  }
};

// Rows in the order they are compared, top to bottom.
const std::vector<DispatchRow>& DispatchTable();

// Help for a menu (minor 0) or a menu item.
void ShowHelp(App& app, int major, int minor);

}  // namespace bukiva
