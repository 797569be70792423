// F1: a help topic from the help file in a window over the current screen.
#pragma once

#include <string>

#include "editing/dialogs.hh"
#include "screen/keyboard.hh"
#include "screen/screen.hh"
#include "screen/windows.hh"

namespace bukiva {

struct HelpViewer {
  Screen& screen;
  Keyboard& keyboard;
  NestedWindows& nested;
  Dialogs& dialogs;
  // For the box that reports a missing help file.
  int message_foreground;
  int message_background;
};

// Reads the topic of the key (menus/help_file.hh) afresh from the help file in the current
// directory, shows it until Space, Enter, Esc or a mouse button, and leaves the screen as it was.
void ShowHelpTopic(const HelpViewer& viewer, const std::string& key);

}  // namespace bukiva
