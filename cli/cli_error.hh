// A failure of a sub-command: a one-line German message and the exit status.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace bukiva::cli {

inline constexpr int kExitFindings = 1;  // check found something, list matched nothing
inline constexpr int kExitError = 2;     // wrong usage or an unreadable file

struct CliError : std::runtime_error {
  explicit CliError(const std::string& message, int status = kExitError)
      : std::runtime_error(message), status(status) {}
  int status;
};

}  // namespace bukiva::cli

namespace bukiva::cli {

// German descriptions of a system error number and of a run-time error number of the files
// layer.
std::string ErrnoReason(int err);
std::string RunTimeReason(int code);

}  // namespace bukiva::cli

namespace bukiva::cli {

// Writes a message to standard error as one line: "bukiva: " and the message. Control
// characters and undecodable bytes in it are shown as \xNN, whatever a caller quoted (values
// should come through Quoted, which also shortens them); a NUL does not cut it.
void Tell(std::string_view message);
// The same without "bukiva: ": the lines of an import report.
void TellLine(std::string_view line);

}  // namespace bukiva::cli
