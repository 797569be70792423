// The palette window of the SETUP menu: a foreground and a background colour chosen with the
// keys or the mouse.
#pragma once

#include "screen/keyboard.hh"
#include "screen/screen.hh"
#include "screen/windows.hh"

namespace bukiva {

// Foreground 16 on return: the user cancelled (the background is then meaningless).
inline constexpr int kColoursCancelled = 16;

struct ColourChooser {
  Screen& screen;
  Keyboard& keyboard;
  NestedWindows& nested;
  // The window's own colours, the message colours when it opens.
  int window_foreground;
  int window_background;
};

// Both colours in and out. Values outside 0-15 start as 7 (foreground) and 0 (background).
// Puts back what the window covered.
void ChooseColours(const ColourChooser& chooser, int& foreground, int& background);

}  // namespace bukiva
