#include "cli/output.hh"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "cli/cli_error.hh"

namespace bukiva::cli {

int TerminalWidth() {
  winsize size{};
  if (::isatty(1) && ::ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

void BlockOutput::Flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      buffer_.clear();
      throw CliError(name_ + ": Schreiben fehlgeschlagen (" + ErrnoReason(err) + ")");
    }
    done += static_cast<size_t>(n);
  }
  buffer_.clear();
}

}  // namespace bukiva::cli
