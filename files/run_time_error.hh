// A failure that no command tests for: it ends the program through the fatal-error box.
#pragma once

#include <stdexcept>
#include <string>

namespace bukiva {

struct RunTimeError : std::runtime_error {
  explicit RunTimeError(int code, const std::string& what = "run-time error")
      : std::runtime_error(what), code(code) {}
  int code;  // 2 file not found, 3 path not found, 5 access denied, 100 short read,
             // 101 failed write, 106 invalid numeric format, 203 out of memory ...
};

// The run-time error number nearest to an errno value.
int RunTimeCodeFromErrno(int err);
[[noreturn]] void ThrowErrno(int err, const std::string& what);

}  // namespace bukiva
