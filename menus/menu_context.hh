// What the menu bar and its pull-downs need from the rest of the program.
#pragma once

#include <functional>
#include <string>

#include "files/colour_settings.hh"
#include "menus/menu_commands.hh"
#include "screen/keyboard.hh"
#include "screen/screen.hh"
#include "screen/windows.hh"

namespace bukiva {

// The help viewer, opened from inside a pull-down on F1 with the highlighted item's help key.
using ShowHelpFn = std::function<void(const std::string& help_key)>;

struct MenuContext {
  Screen& screen;
  Keyboard& keyboard;
  OverlappingWindows& windows;
  // Read afresh by every pull-down: menu colours, shadow switch, message colours.
  const ColourSettings& colours;
  MenuCommands commands;  // the items of the pull-downs and the keys of the bar
  ShowHelpFn show_help;   // may be empty: F1 then does nothing inside a pull-down
};

}  // namespace bukiva
