/*
 * Translates errno values into run-time error numbers and throws them with the system's message
 * text.
 */
#include "files/run_time_error.hh"

#include <cerrno>
#include <cstring>

namespace bukiva {

int RunTimeCodeFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case EEXIST:
    case EXDEV:
      return 5;
    case ENOMEM:
      return 203;
    case EBADF:
      return 6;
    case EINVAL:
      return 12;  // invalid file access code
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
    // Unlisted values count as a failed write, 101; the errno itself stays available in
    // system_error, so the cause is not lost.
    default:
      return 101;
  }
}

void ThrowErrno(int err, const std::string& what) {
  throw RunTimeError(RunTimeCodeFromErrno(err), what + ": " + std::strerror(err), err);
}

}  // namespace bukiva
