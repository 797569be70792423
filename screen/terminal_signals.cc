/*
 * Gives the terminal back when a deadly signal ends the process, and passes other signals to the
 * program as bytes in a pipe. Install fills one static state before it sets the handlers, which
 * can run at any moment and so work from that data alone. The program keeps the held flag and the
 * child group current as the terminal changes hands, and the handlers choose their action by them.
 * Uninstall ends the arrangement and leaves Install free to be called again.
 */
#include "screen/terminal_signals.hh"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bukiva::terminal_signals {
namespace {

constexpr int kDeadly[] = {SIGTERM, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kReported[] = {SIGWINCH, SIGTSTP, SIGCONT, SIGHUP};
constexpr int kAll = sizeof(kDeadly) / sizeof(int) + sizeof(kReported) / sizeof(int);

// What the handlers may touch: plain data, filled before they are installed.
struct HandlerState {
  char restore[1000];
  size_t restore_length = 0;
  termios saved{};
  volatile sig_atomic_t held = 0;
  volatile sig_atomic_t hung_up = 0;
  volatile sig_atomic_t child_group = 0;
  int pipe_read = -1;
  int pipe_write = -1;
  int installed[kAll] = {};
  struct sigaction previous[kAll] = {};
  int installed_count = 0;
};
HandlerState state;

void GiveBack() {
  if (!state.held || state.hung_up) return;
  // Cleared before writing, so another deadly signal arriving during the write does not send the
  // sequence a second time.
  state.held = 0;
  size_t done = 0;
  while (done < state.restore_length) {
    ssize_t n = write(STDOUT_FILENO, state.restore + done, state.restore_length - done);
    if (n <= 0 && errno != EINTR) break;
    if (n > 0) done += static_cast<size_t>(n);
  }
  tcsetattr(STDIN_FILENO, TCSADRAIN, &state.saved);
}


void OnDeadly(int signal_number) {
  // While a child program has the terminal, its user's Ctrl+C and Ctrl+\ are meant for it.
  if (!state.held && (signal_number == SIGINT || signal_number == SIGQUIT)) return;
  // The child goes first and the terminal second, because DieOf normally does not return.
  EndChildGroup();
  GiveBack();
  DieOf(signal_number);
}

void OnReported(int signal_number) {
  // The write and kill below may change errno, which the interrupted code could be about to read.
  int saved_errno = errno;
  if (signal_number == SIGHUP) {
    state.hung_up = 1;
    EndChildGroup();  // the program ends at its next wait; the child must not stay behind
  }
  if (signal_number == SIGTSTP && !state.held) {
    // SIGSTOP cannot be caught, so the process stops here without coming back through this
    // handler.
    kill(getpid(), SIGSTOP);  // a child has the terminal: just stop with it
  } else {
    char byte = static_cast<char>(signal_number);
    // The pipe does not block, so when it is full the byte is dropped and the handler still
    // returns.
    [[maybe_unused]] ssize_t n = write(state.pipe_write, &byte, 1);
  }
  errno = saved_errno;
}

void Catch(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  int i = state.installed_count++;
  state.installed[i] = signal_number;
  sigaction(signal_number, &action, &state.previous[i]);
}

}  // namespace

void DieOf(int signal_number) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  // A signal is blocked while its own handler runs; without this, raise would leave it pending
  // until the handler had returned.
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal_number);
}

int Install(std::string_view restore, const termios& saved) {
  state.restore_length = std::min(restore.size(), sizeof state.restore);
  std::memcpy(state.restore, restore.data(), state.restore_length);
  state.saved = saved;
  state.hung_up = 0;
  int fds[2];
  if (pipe(fds) != 0) return -1;
  for (int fd : fds) {
    // Non-blocking at both ends: the reader can empty the pipe and stop, and a handler cannot hang
    // in its write.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  state.pipe_read = fds[0];
  state.pipe_write = fds[1];
  state.installed_count = 0;
  for (int s : kDeadly) Catch(s, OnDeadly);
  for (int s : kReported) Catch(s, OnReported);
  return state.pipe_read;
}

void Uninstall() {
  state.held = 0;
  // The handlers go before the pipe is closed, so none of them writes to a closed descriptor.
  for (int i = 0; i < state.installed_count; ++i) {
    sigaction(state.installed[i], &state.previous[i], nullptr);
  }
  state.installed_count = 0;
  if (state.pipe_read >= 0) close(state.pipe_read);
  if (state.pipe_write >= 0) close(state.pipe_write);
  state.pipe_read = state.pipe_write = -1;
}

void SetChildGroup(pid_t group) { state.child_group = group; }

void EndChildGroup() {
  const pid_t group = state.child_group;
  // A negative number addresses the whole group. Zero has to be excluded, as kill would then hit
  // the program's own group.
  if (group > 0) kill(-group, SIGKILL);
}

void SetHeld(bool held) { state.held = held ? 1 : 0; }
bool HungUp() { return state.hung_up != 0; }
void MarkHungUp() { state.hung_up = 1; }

}  // namespace bukiva::terminal_signals
