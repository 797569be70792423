// One run of a spooler command ("lp -d PDF"): started directly (no shell sees the printed
// text) in a process group of its own, the text on its standard input, its own output thrown
// away so it cannot disturb the screen. A spooler that hangs can be given up: its whole group
// is killed, and so it is when the program dies of a signal or loses its terminal.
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

// What a job does while its spooler holds it up.
class SpoolerWait {
 public:
  virtual ~SpoolerWait() = default;
  // Asked about every kSpoolerAskMs while the spooler does not take the text or does not end;
  // false gives the job up.
  virtual bool KeepWaiting() = 0;
};
inline constexpr int kSpoolerAskMs = 100;

class SpoolProcess {
 public:
  SpoolProcess() = default;
  SpoolProcess(const SpoolProcess&) = delete;
  SpoolProcess& operator=(const SpoolProcess&) = delete;
  // A spooler still running here belongs to a job cut short: it is given up.
  ~SpoolProcess();

  // 0 when the command runs, otherwise an errno value.
  int Start(const std::vector<std::string>& words);
  // 0, the errno of the failing write (EPIPE once the command has gone), or ECANCELED when
  // the wait gave up (the spooler is ended then). Without a wait it waits as long as it takes.
  int Write(std::string_view data, SpoolerWait* wait = nullptr);
  // Ends its input and waits for it to end: 0 when it exited with status 0, EIO for any other
  // end, ECANCELED when the wait gave up (the spooler is ended then).
  int Finish(SpoolerWait* wait = nullptr);
  // Kills its whole process group at once, so nothing of a half job is printed.
  void Abandon();
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

}  // namespace bukiva
