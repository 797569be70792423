// A failure that no command tests for: it ends the program through the fatal-error box.
#pragma once

#include <stdexcept>
#include <string>

namespace bukiva {

struct RunTimeError : std::runtime_error {
  explicit RunTimeError(int code, const std::string& what = "run-time error", int system_error = 0)
      : std::runtime_error(what), code(code), system_error(system_error) {}
  int code;  // 2 file not found, 3 path not found, 5 access denied, 100 short read,
             // 101 failed write, 106 invalid numeric format, 203 out of memory ...
  int system_error;  // the errno value behind it; 0 when none
};

// The run-time error number nearest to an errno value.
int RunTimeCodeFromErrno(int err);
[[noreturn]] void ThrowErrno(int err, const std::string& what);

}  // namespace bukiva
