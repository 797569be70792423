// What the menu bar and its pull-downs need from the rest of the program.
#pragma once

#include <functional>

#include "screen/keyboard.hh"
#include "screen/screen.hh"
#include "screen/windows.hh"

namespace bukiva {

// Colour numbers 0-15 and the shadow switch, handed over by the main loop before each
// call of the menu bar (they may change between calls).
struct MenuState {
  int menu_foreground = 0;
  int menu_background = 3;
  int shadow = 1;  // 1: pull-downs get a shadow
  int message_foreground = 15;
  int message_background = 3;
};

// The help viewer, opened from inside a pull-down on F1 with (menu, highlighted item).
using ShowHelpFn = std::function<void(int major, int minor)>;

struct MenuContext {
  Screen& screen;
  Keyboard& keyboard;
  SaaWindows& windows;
  const MenuState& state;
  ShowHelpFn show_help;  // may be empty: F1 then does nothing inside a pull-down
};

}  // namespace bukiva
