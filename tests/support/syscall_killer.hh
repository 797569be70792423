// Fault injection: runs an operation in a child process under ptrace and kills it with SIGKILL
// just before a chosen system call, or makes that call fail with an error (no space, I/O error)
// without running it, so every state the files can be left in is reachable.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace bukiva::test {

struct ChildRun {
  bool traced = false;         // false: ptrace is not permitted here
  bool killed = false;         // killed before syscall kill_at
  bool failed = false;         // the call fault.at was made to fail
  int exit_code = -1;          // when it ran to its end: 0 ok, 3 an exception escaped
  int end_signal = 0;          // the signal it died of, when one ended it
  std::vector<long> syscalls;  // numbers of the calls entered, in order
};

// The at-th traced call (from 1) of those that CanFailOnDisk is skipped and returns -error.
// Counting only those keeps the point on the same write when other calls (a directory read,
// say) come in another number.
struct SyscallFault {
  size_t at;
  int error;
};

// A signal sent to the child on entry to its at-th traced call (from 1); the child goes on.
struct SignalAt {
  size_t at;
  int signal;
};

// Forks; the child runs prepare (untraced), then operation under ptrace, then exits. With
// kill_at = k the child is killed on entry to its k-th traced call (from 1), before it runs.
ChildRun RunTracedChild(const std::function<void()>& prepare,
                        const std::function<void()>& operation,
                        std::optional<size_t> kill_at = std::nullopt,
                        std::optional<SyscallFault> fault = std::nullopt,
                        std::optional<SignalAt> signal_at = std::nullopt);

// System calls that can change a file: the points where a kill leaves a new state behind.
bool ChangesFiles(long syscall_number);

// System calls whose failure a full or failing disk reports: writes, truncates, renames and
// flushes.
bool CanFailOnDisk(long syscall_number);
// The fault points of a probe run: 1 .. the number of its calls that CanFailOnDisk.
std::vector<size_t> FaultPoints(const std::vector<long>& syscalls);

// Kill points for an operation whose probe run entered the given calls: before every call that
// changes a file, and more spread evenly over the whole run up to about `wanted`; sorted.
std::vector<size_t> KillPoints(const std::vector<long>& syscalls, size_t wanted);

}  // namespace bukiva::test
