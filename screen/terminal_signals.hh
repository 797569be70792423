// Signals while the terminal is taken: the handlers give the terminal back with async-signal-
// safe calls only, and report the signals the program handles itself through a pipe.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string_view>

namespace bukiva::terminal_signals {

// Installs the handlers. restore is written to the terminal and saved set on it before the
// process dies of a signal; at most 1000 bytes are kept. Returns the read end of the pipe that
// carries one byte (the signal number) for SIGWINCH, SIGTSTP, SIGCONT and SIGHUP.
int Install(std::string_view restore, const termios& saved);
// Puts the earlier handlers back and closes the pipe.
void Uninstall();

// Whether the terminal is in the program's modes (false while a child program has it).
void SetHeld(bool held);
// A process group that must not outlive the program (a child started in a group of its own):
// it is killed when the program dies of a signal or hangs up. 0 for none.
void SetChildGroup(pid_t group);
// Kills that group now; async-signal-safe.
void EndChildGroup();

// Dies of the signal with its default action, as if it had never been handled; async-signal-
// safe. Returns only when the default action does not end the process.
void DieOf(int signal_number);

// After SIGHUP nothing may be written to the terminal any more.
bool HungUp();
void MarkHungUp();

}  // namespace bukiva::terminal_signals
