// The box that reports a fatal error as the program ends.
#pragma once

#include <string>
#include <string_view>

#include "screen/keyboard.hh"
#include "screen/screen.hh"

namespace bukiva {

// The window kit's own file, named in its error heading.
inline constexpr const char* kKitFile = "windows.cc";
// Heading of a window-kit failure in the named operation (code 1000 and up).
std::string KitErrorHeading(std::string_view operation);

// German heading and description (code page 437) of a run-time error number.
std::string FatalHeading(int code);
std::string FatalDescription(int code);

// Shows the box (heading given, or the one of the code when empty), waits for Enter or Esc,
// restores the covered area and leaves the cursor visible in column 1 of row 24.
void ShowFatalErrorBox(Screen& screen, Keyboard& keyboard, int code,
                       const std::string& heading = {});

}  // namespace bukiva
