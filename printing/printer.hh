// The printer the jobs write to: a device or plain file that receives the code page 437 bytes
// unchanged, or a spooler command ("|lp") that gets one run per job with the text in UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/spool_process.hh"

namespace bukiva {

// Without a setting: the printer port when the device exists, else the CUPS spooler when `lp`
// is on the PATH, else the port (which then is not ready).
std::string DefaultPrinterTarget(const std::string& device);
// BUKIVA_PRINTER, or the default when it is unset or empty.
std::string PrinterTargetFromEnvironment();
// The text a spooler gets: UTF-8, CR LF as LF, form feeds kept.
std::string SpoolerText(std::string_view cp437);

class Printer {
 public:
  explicit Printer(std::string target);
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  ~Printer();

  // Another printer from the next job on (tests pick a file); an open path is closed.
  void SetTarget(std::string target);
  const std::string& target() const { return target_; }
  bool IsSpooler() const { return !target_.empty() && target_[0] == '|'; }

  // A path: it can be opened for writing (opened here at the first job and kept open) and a
  // printer port reports itself selected, not busy, without error. A spooler: the command is
  // found.
  bool Ready();

  // A spooler that holds the job up asks `wait` whether to go on waiting (none: as long as it
  // takes).
  void BeginJob(SpoolerWait* wait = nullptr);
  // The characters and CR LF. Output is collected and sent in large pieces (and at Flush);
  // after a failure nothing more of the job is sent.
  void WriteLine(std::string_view cp437);
  // A line given in two pieces (label and value).
  void WriteLine(std::string_view first, std::string_view second);
  // Sends what is collected.
  void Flush();
  // The sheet is printed before the user changes it: what is collected is sent to every kind of
  // printer (a full disk behind a file shows at the first sheet, not at the job's end).
  void EndOfSheet();
  // The status of the writes since the previous call: 0, or the run-time error number of the
  // first that failed.
  int TakeStatus();
  // Sends the rest; a spooler's input is closed and an exit status other than 0 counts as a
  // failed write (reported by the next TakeStatus), as does a wait that gave up.
  void EndJob();
  // The job is cut short (the program is ending): a path still gets what was collected, a
  // spooler is ended so that it prints nothing of the half job.
  void CutJobShort();

 private:
  void Send(std::string_view bytes);
  void Fail(int err);

  std::string target_;
  std::vector<std::string> command_;  // the spooler's words
  int fd_ = -1;                       // the path, once opened
  bool may_break_ = true;             // its reader can go away (a FIFO): SIGPIPE is held back
  SpoolProcess spool_;
  SpoolerWait* wait_ = nullptr;
  std::string buffer_;
  int status_ = 0;
  bool job_failed_ = false;
};

}  // namespace bukiva
