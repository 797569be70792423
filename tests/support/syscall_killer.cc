/*
 * Forks a child and steps it from system call to system call with ptrace, while the parent notes
 * the number of each call at its entry. At that point the parent can kill the child, send it a
 * signal or have the call skipped. FaultPoints and KillPoints turn the list from one run into
 * positions for later runs, so the operation should make its calls in a repeatable order.
 */
#include "tests/support/syscall_killer.hh"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>

// Skipping a call and giving it a result goes through the x86-64 registers.
static_assert(sizeof(void*) == 8 && __x86_64__, "fault injection is written for x86-64");

namespace bukiva::test {
namespace {

constexpr int kNotTraceable = 77;
constexpr int kEscaped = 3;

// Leaves through _exit, so neither exit handlers nor stdio buffers inherited by the fork run a
// second time in the child.
[[noreturn]] void RunChild(const std::function<void()>& prepare,
                           const std::function<void()>& operation) {
  try {
    prepare();
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kNotTraceable);
    // Hands control to the parent, which sets its trace options before operation begins.
    raise(SIGSTOP);
    operation();
  } catch (...) {
    _exit(kEscaped);
  }
  _exit(0);
}

}  // namespace

ChildRun RunTracedChild(const std::function<void()>& prepare,
                        const std::function<void()>& operation, std::optional<size_t> kill_at,
                        std::optional<SyscallFault> fault, std::optional<SignalAt> signal_at) {
  ChildRun run;
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) RunChild(prepare, operation);

  int status = 0;
  waitpid(pid, &status, 0);
  // The child ended before its SIGSTOP: code 77 means tracing was refused, 3 that prepare threw.
  if (!WIFSTOPPED(status)) {
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }
  run.traced = true;
  // TRACESYSGOOD adds 0x80 to the signal of a system call stop, which tells it from a real
  // SIGTRAP. EXITKILL ends the child if this process dies.
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  // Starting at 0 drops the child's own SIGSTOP; later signals are stored here and delivered by
  // the next resume.
  int pass_signal = 0;
  size_t disk_calls = 0;  // calls so far that CanFailOnDisk
  bool failing = false;   // the call now running is the one made to fail
  while (true) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, pass_signal) != 0) break;
    pass_signal = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
      run.exit_code = WEXITSTATUS(status);
      return run;
    }
    if (WIFSIGNALED(status)) {
      run.end_signal = WTERMSIG(status);
      return run;
    }
    if (!WIFSTOPPED(status)) continue;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass_signal = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) continue;
    if (info.op == PTRACE_SYSCALL_INFO_EXIT && failing) {
      failing = false;
      // The skipped call comes back with the injected error.
      user_regs_struct regs{};
      ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
      // The kernel reports an error as a negative number in rax: for ENOSPC, 28, this writes -28,
      // and libc turns it into -1 with errno 28.
      regs.rax = static_cast<unsigned long long>(-static_cast<long long>(fault->error));
      ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
      continue;
    }
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
    run.syscalls.push_back(static_cast<long>(info.entry.nr));
    // The call is already in the list, so its size is the call's number counted from 1.
    if (kill_at && run.syscalls.size() == *kill_at) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      run.killed = true;
      return run;
    }
    if (signal_at && run.syscalls.size() == signal_at->at) kill(pid, signal_at->signal);
    // The order of the tests matters: disk_calls grows only for calls that can fail. With openat,
    // write, fsync and at = 2, fsync is hit.
    if (fault && CanFailOnDisk(static_cast<long>(info.entry.nr)) && ++disk_calls == fault->at) {
      // Number -1 makes the kernel skip the call.
      user_regs_struct regs{};
      ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
      regs.orig_rax = static_cast<unsigned long long>(-1);
      ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
      run.failed = true;
      failing = true;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return run;
}

bool ChangesFiles(long nr) {
  static const std::set<long> kChanging = {SYS_write,     SYS_pwrite64, SYS_writev,   SYS_pwritev,
                                           SYS_pwritev2,  SYS_rename,   SYS_renameat, SYS_renameat2,
                                           SYS_ftruncate, SYS_truncate, SYS_unlink,   SYS_unlinkat,
                                           SYS_open,      SYS_openat,   SYS_creat,    SYS_fsync,
                                           SYS_fdatasync, SYS_fchmod,   SYS_close};
  return kChanging.count(nr) != 0;
}

bool CanFailOnDisk(long nr) {
  static const std::set<long> kFailing = {SYS_write,     SYS_pwrite64,  SYS_writev,   SYS_pwritev,
                                          SYS_pwritev2,  SYS_rename,    SYS_renameat, SYS_renameat2,
                                          SYS_ftruncate, SYS_truncate,  SYS_fsync,    SYS_fdatasync};
  return kFailing.count(nr) != 0;
}

std::vector<size_t> FaultPoints(const std::vector<long>& syscalls) {
  std::vector<size_t> points;
  for (long nr : syscalls) {
    // Numbers count failing calls only, as disk_calls does: openat, write, close, fsync give 1, 2.
    if (CanFailOnDisk(nr)) points.push_back(points.size() + 1);
  }
  return points;
}

std::vector<size_t> KillPoints(const std::vector<long>& syscalls, size_t wanted) {
  std::set<size_t> points;
  for (size_t i = 0; i < syscalls.size(); ++i) {
    if (ChangesFiles(syscalls[i])) points.insert(i + 1);
  }
  // Spread the rest evenly; with fewer calls than wanted, every call is a point.
  const size_t total = syscalls.size();
  // With 100 calls and wanted = 4 the steps are 1, 26, 51, 76. Points already in the set add
  // nothing, so fewer than wanted may result.
  for (size_t step = 0; points.size() < wanted && step < wanted; ++step) {
    points.insert(1 + step * total / std::max<size_t>(wanted, 1));
  }
  points.erase(0);
  while (!points.empty() && *points.rbegin() > total) points.erase(std::prev(points.end()));
  return {points.begin(), points.end()};
}

}  // namespace bukiva::test
