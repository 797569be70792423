// The message boxes and the yes/no question every command uses.
#pragma once

#include <string>
#include <string_view>

#include "screen/keyboard.hh"
#include "screen/screen.hh"
#include "screen/windows.hh"

namespace bukiva {

enum class Answer { kNo, kYes };

class Dialogs {
 public:
  Dialogs(Screen& screen, Keyboard& keyboard, OverlappingWindows& windows, TerminalPort& port)
      : screen_(screen), keyboard_(keyboard), windows_(windows), port_(port) {}

  // Callers set the pair immediately before each dialog.
  void SetMessageColours(int foreground, int background);
  void SetYesNoColours(int foreground, int background);

  // One line in a framed box with " OK "; waits for a key or a mouse button.
  void MessageBox(std::string_view text);
  // Up to five lines; line 1 always counts. grow = 1 opens the box growing from its centre.
  void NoticeBox(std::string_view line1, std::string_view line2, std::string_view line3,
                 std::string_view line4, std::string_view line5, int grow);
  // Stays on the screen; neither waits nor restores.
  void StatusBox(std::string_view text);
  Answer AskYesNo(std::string_view text);

 private:
  Screen& screen_;
  Keyboard& keyboard_;
  OverlappingWindows& windows_;
  TerminalPort& port_;
  int message_foreground_ = 15, message_background_ = 3;
  int yes_no_foreground_ = 15, yes_no_background_ = 3;
  ScreenSnapshot message_snapshot_;
  ScreenSnapshot yes_no_snapshot_;
};

// GrowBox: the box grows from its centre in 30 ms steps and ends as DrawBox.
// Boxes of at least 4 rows only.
void GrowBox(Screen& screen, TerminalPort& port, int left, int top, int right, int bottom,
             int foreground, int background, int style);

}  // namespace bukiva
