#include "printing/spool_process.hh"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "printing/quiet_write.hh"
#include "screen/terminal_signals.hh"

extern char** environ;

namespace bukiva {
namespace {

bool Executable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

using Clock = std::chrono::steady_clock;
// Without a pidfd the end of the spooler is looked for this often.
constexpr int kChildPollMs = 10;

// Asks the job every kSpoolerAskMs for as long as one wait lasts.
class WaitTurns {
 public:
  explicit WaitTurns(SpoolerWait* wait) : wait_(wait), next_ask_(Clock::now() + kAsk) {}
  // Milliseconds until the next question; -1 without a wait (as long as it takes).
  int Timeout() const {
    if (wait_ == nullptr) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_ask_ - Clock::now());
    return static_cast<int>(std::max<int64_t>(left.count(), 0));
  }
  // False once the job gives up.
  bool Ask() {
    if (wait_ == nullptr || Clock::now() < next_ask_) return true;
    next_ask_ = Clock::now() + kAsk;
    return wait_->KeepWaiting();
  }

 private:
  static constexpr std::chrono::milliseconds kAsk{kSpoolerAskMs};
  SpoolerWait* wait_;
  Clock::time_point next_ask_;
};

// Waits until fd shows the events (fd < 0: a short while) or the next question is due, and
// asks it when it is; false when the job gave up.
bool WaitFor(int fd, short events, WaitTurns& turns) {
  int timeout = turns.Timeout();
  if (fd < 0) timeout = timeout < 0 ? kChildPollMs : std::min(timeout, kChildPollMs);
  pollfd watched{fd, events, 0};
  ::poll(&watched, 1, timeout);  // a signal or a time-out: the caller just tries again
  return turns.Ask();
}

int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  return -1;
#endif
}

// Reaps the child; its wait status, or -1.
int Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

std::vector<std::string> SplitCommandWords(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (char c : command) {
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
      in_word = true;
    } else if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

bool CommandFound(const std::vector<std::string>& words) {
  if (words.empty() || words[0].empty()) return false;
  const std::string& program = words[0];
  if (program.find('/') != std::string::npos) return Executable(program);
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    // An empty entry is the current directory.
    if (Executable((dir.empty() ? std::string(".") : std::string(dir)) + "/" + program))
      return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

SpoolProcess::~SpoolProcess() { Abandon(); }

int SpoolProcess::Start(const std::vector<std::string>& words) {
  if (words.empty()) return ENOENT;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The command starts with default signal handling and nothing blocked, whatever the
  // terminal code has set up for this program.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  // A group of its own: a spooler that hangs is ended with everything it started.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[0]);
  if (error != 0) {
    ::close(fds[1]);
    return error;
  }
  pid_ = pid;
  terminal_signals::SetChildGroup(pid);
  input_ = fds[1];
  // Writes never block: a spooler that stops reading must not freeze the program.
  ::fcntl(input_, F_SETFL, ::fcntl(input_, F_GETFL) | O_NONBLOCK);
  return 0;
}

int SpoolProcess::Write(std::string_view data, SpoolerWait* wait) {
  if (input_ < 0) return EPIPE;
  WaitTurns turns(wait);
  while (true) {
    const int err = WriteSomeQuietly(input_, data);
    if (err != EAGAIN) return err;
    if (!WaitFor(input_, POLLOUT, turns)) {
      Abandon();
      return ECANCELED;
    }
  }
}

int SpoolProcess::Finish(SpoolerWait* wait) {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
  if (pid_ <= 0) return EIO;
  const int pidfd = OpenPidFd(pid_);
  WaitTurns turns(wait);
  while (true) {
    // Looked at without reaping: the group stays the spooler's until it is reaped below.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (info.si_pid == pid_) break;
    if (!WaitFor(pidfd, POLLIN, turns)) {
      if (pidfd >= 0) ::close(pidfd);
      Abandon();
      return ECANCELED;
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  terminal_signals::SetChildGroup(0);
  const int status = Reap(pid_);
  pid_ = -1;
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : EIO;
}

void SpoolProcess::Abandon() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
  if (pid_ <= 0) return;
  // Killed before it is reaped, so the group id cannot belong to anyone else yet.
  ::kill(-pid_, SIGKILL);
  terminal_signals::SetChildGroup(0);
  Reap(pid_);
  pid_ = -1;
}

}  // namespace bukiva
