/*
 * Writes a whole buffer to a descriptor, carrying on after short writes and interrupted calls.
 * When the reader may vanish, a guard object keeps SIGPIPE blocked for the length of the loop, so
 * a broken pipe comes back as EPIPE.
 */
#include "printing/quiet_write.hh"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>

namespace bukiva {
namespace {

// Blocks SIGPIPE while alive; a SIGPIPE raised by our own write is taken off again, one that
// was pending before is left alone.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeHeld() {
    if (broke_ && !was_pending_) {
      // Taken off before the old mask returns, since unblocking first would deliver the signal.
      // The zero time-out keeps this from waiting.
      const timespec none{0, 0};
      while (sigtimedwait(&pipe_, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  void Broke() { broke_ = true; }

 private:
  sigset_t pipe_, old_;
  bool was_pending_ = false;
  bool broke_ = false;
};

}  // namespace

int WriteAllQuietly(int fd, std::string_view data, bool may_break) {
  return WriteSomeQuietly(fd, data, may_break);
}

int WriteSomeQuietly(int fd, std::string_view& data, bool may_break) {
  std::optional<SigpipeHeld> hold;
  if (may_break) hold.emplace();
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved at once, because the calls in hold's destructor may change errno.
      const int err = errno;
      if (err == EPIPE && hold) hold->Broke();
      return err;
    }
    // Without this, a write that takes nothing would be repeated forever.
    if (n == 0) return EIO;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace bukiva
