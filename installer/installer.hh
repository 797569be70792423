// The installation program's one run: welcome screen, target path, directory, copies, and the
// closing or abort screen.
#pragma once

#include <string>

#include "screen/keyboard.hh"
#include "screen/screen.hh"
#include "screen/terminal_port.hh"

namespace bukiva {

inline constexpr int kFinalPauseMs = 600;

// source_dir holds the delivered files (the directory of the install program). A relative
// target path is taken from the directory current at the call. Ends with the page cleared in
// light grey on black; the new directory is then the current one. The result is the exit code,
// always 0.
int RunInstaller(Screen& screen, Keyboard& keyboard, TerminalPort& port,
                 const std::string& source_dir);

}  // namespace bukiva
