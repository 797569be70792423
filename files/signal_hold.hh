// Holds the signals that ask a program to end (SIGTERM, SIGINT, SIGQUIT, SIGHUP) while a write
// that must not stop halfway runs: they stay pending and are handled as before once the hold
// ends. Only SIGKILL, a crash or a power cut can still cut such a write short; its journal
// covers those.
#pragma once

#include <signal.h>

namespace bukiva {

class SignalHold {
 public:
  SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;
  // Puts back the mask from before: a signal that came meanwhile is delivered now.
  ~SignalHold();

 private:
  sigset_t previous_;
};

}  // namespace bukiva
