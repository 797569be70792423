/*
 * The constructor saves the old mask while blocking four signals, so nested holds unwind correctly
 * in reverse order.
 */
#include "files/signal_hold.hh"

#include <initializer_list>

namespace bukiva {

SignalHold::SignalHold() {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal_number : {SIGTERM, SIGINT, SIGQUIT, SIGHUP}) {
    sigaddset(&held, signal_number);
  }
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalHold::~SignalHold() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace bukiva
