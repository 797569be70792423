// A program run in a pseudo-terminal of 80 x 25, as a user's terminal would run it: its output
// read and counted, keys sent, its end awaited.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bukiva::bench {

class PtySession {
 public:
  // Starts argv[0] (a path) in `directory` with TERM=xterm-256color in a UTF-8 locale.
  PtySession(const std::vector<std::string>& argv, const std::string& directory);
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;
  ~PtySession();  // a program still running is killed

  // Reads output until `marker` has come since the last Mark(); false after timeout_ms.
  bool WaitFor(std::string_view marker, int timeout_ms = 5000);
  // Reads output until none has come for quiet_ms.
  void ReadUntilQuiet(int quiet_ms = 150, int timeout_ms = 5000);
  void Send(std::string_view bytes);
  // Sets the window size again and tells the program, which repaints the whole page.
  void SignalResize();
  // Waits for the program's end, reading what it still writes; its exit status.
  int WaitForExit(int timeout_ms = 5000);

  // Bytes read since the last Mark().
  size_t BytesSinceMark() const { return since_mark_.size(); }
  const std::string& OutputSinceMark() const { return since_mark_; }
  void Mark() { since_mark_.clear(); }

 private:
  // Reads what is there within timeout_ms; false when nothing came.
  bool ReadSome(int timeout_ms);

  int master_ = -1;
  pid_t pid_ = -1;
  std::string since_mark_;
};

}  // namespace bukiva::bench
