// One run of a spooler command ("lp -d PDF"): started directly (no shell sees the printed
// text), the text on its standard input, its own output thrown away so it cannot disturb the
// screen.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace bukiva {

// The words of a spooler command: split at blanks and tabs; single or double quotes keep
// blanks inside a word.
std::vector<std::string> SplitCommandWords(std::string_view command);
// True when the program the command starts with exists and may be run (searched in PATH
// unless it holds a "/").
bool CommandFound(const std::vector<std::string>& words);

class SpoolProcess {
 public:
  SpoolProcess() = default;
  SpoolProcess(const SpoolProcess&) = delete;
  SpoolProcess& operator=(const SpoolProcess&) = delete;
  ~SpoolProcess();

  // 0 when the command runs, otherwise an errno value.
  int Start(const std::vector<std::string>& words);
  // 0 or the errno of the failing write (EPIPE once the command has gone).
  int Write(std::string_view data);
  // Ends its input and waits for it; true when it exited with status 0.
  bool Finish();
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

}  // namespace bukiva
