/*
 * Runs a program as the child of a pseudo-terminal and talks to it through the master end. What
 * ReadSome takes from the terminal gathers in since_mark_, which WaitFor searches and Mark()
 * empties. WaitForExit reaps the child and clears pid_, so the destructor kills and reaps only a
 * child not yet waited for.
 */
#include "bench/pty_session.hh"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace bukiva::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll() would take a negative timeout as a wait without end.
int LeftMs(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

PtySession::PtySession(const std::vector<std::string>& argv, const std::string& directory) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  std::vector<char*> raw;
  // execv wants writable char pointers, so raw points into this copy, which must not change before
  // the call.
  std::vector<std::string> args = argv;
  for (std::string& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  // The child leaves through _exit, so that it neither flushes the stdio buffers copied from the
  // parent nor runs its exit handlers.
  if (pid_ == 0) {
    if (::chdir(directory.c_str()) != 0) _exit(126);
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::execv(raw[0], raw.data());
    _exit(127);
  }
}

PtySession::~PtySession() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

bool PtySession::ReadSome(int timeout_ms) {
  pollfd fd{master_, POLLIN, 0};
  if (::poll(&fd, 1, timeout_ms) <= 0) return false;
  char buffer[65536];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;  // the program has ended and closed its side
  since_mark_.append(buffer, static_cast<size_t>(n));
  return true;
}

bool PtySession::WaitFor(std::string_view marker, int timeout_ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  size_t searched = 0;
  while (since_mark_.find(marker, searched) == std::string::npos) {
    // The next search steps back by one byte less than the marker, which may be split between two
    // reads: with 10 bytes read and a marker of 4 it resumes at 7.
    searched = since_mark_.size() >= marker.size() ? since_mark_.size() - marker.size() + 1 : 0;
    if (Clock::now() >= deadline) return false;
    ReadSome(LeftMs(deadline));
  }
  return true;
}

void PtySession::ReadUntilQuiet(int quiet_ms, int timeout_ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Clock::now() < deadline && ReadSome(quiet_ms)) {
  }
}

void PtySession::Send(std::string_view bytes) {
  if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("cannot write to the pseudo-terminal");
  }
}

// The size is unchanged, and the kernel signals only a changed one, so SIGWINCH is sent
// explicitly.
void PtySession::SignalResize() {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ::ioctl(master_, TIOCSWINSZ, &size);
  ::kill(pid_, SIGWINCH);
}

int PtySession::WaitForExit(int timeout_ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  while (true) {
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (Clock::now() >= deadline) throw std::runtime_error("the program did not end");
    // Its last output must be read, or it could block writing it. Once its side of the
    // terminal is closed, only its end is left to wait for.
    if (!ReadSome(std::min(LeftMs(deadline), 5))) {
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR))) {
        ::waitpid(pid_, &status, 0);
        break;
      }
    }
  }
  // Keeps the destructor from signalling a process id that has already been reaped.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace bukiva::bench
