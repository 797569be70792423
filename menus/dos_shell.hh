// The DATEI item "OS shell": the user's command interpreter, then the screen exactly as before.
#pragma once

#include <functional>
#include <string>

#include "screen/screen.hh"
#include "screen/terminal_port.hh"
#include "screen/windows.hh"

namespace bukiva {

// COMSPEC, else SHELL, else /bin/sh; an empty variable counts as unset.
std::string CommandInterpreter(const char* comspec, const char* shell);
std::string CommandInterpreter();

// Starts the program with no arguments on the caller's terminal and waits for it to end.
// Returns its exit status, 127 when it could not be started, -1 when no process was made.
int RunInterpreter(const std::string& path);

// Runs the interpreter (the launcher, replaceable for tests) with the terminal in its normal
// mode; whether it started or not, the screen is put back afterwards.
using InterpreterLauncher = std::function<void()>;
void RunDosShell(Screen& screen, NestedWindows& nested, TerminalPort& port,
                 const InterpreterLauncher& launch);
void RunDosShell(Screen& screen, NestedWindows& nested, TerminalPort& port);

}  // namespace bukiva
