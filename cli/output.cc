/*
 * Collects text in one buffer while a second thread writes the block before it; the two strings
 * trade places and no text is copied. HandOver waits until asked_ is false, swaps the strings and
 * sets asked_. WriteBlocks then has writing_ to itself without holding the mutex, and clears
 * asked_ when done. A failed write stays in failure_, and the caller's thread learns of it at its
 * next HandOver or Flush.
 */
#include "cli/output.hh"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "cli/cli_error.hh"

namespace bukiva::cli {

int TerminalWidth() {
  winsize size{};
  if (::isatty(1) && ::ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

namespace {

// Writes all of text; 0, or the errno of the failure.
int WriteAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes 0 bytes counts as EIO, or the loop would spin on it.
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

BlockOutput::BlockOutput(int fd, std::string name)
    : fd_(fd), name_(std::move(name)), writer_([this] { WriteBlocks(); }) {
  // Ready tests the size after the append, so the extra quarter leaves room for the overshoot.
  buffer_.reserve(kBlock + kBlock / 4);
  writing_.reserve(kBlock + kBlock / 4);
}

BlockOutput::~BlockOutput() {
  {
    // Set under the mutex, so the writer cannot miss it between its test and its sleep.
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void BlockOutput::WriteBlocks() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return asked_ || stopping_; });
    // A block asked for is written before stopping: Flush waits for it.
    if (!asked_) return;
    lock.unlock();
    // After a failure the rest is not written: the output is cut anyway.
    const int failure = failure_ != 0 ? failure_ : WriteAll(fd_, writing_);
    lock.lock();
    failure_ = failure;
    writing_.clear();
    asked_ = false;
    changed_.notify_all();
  }
}

void BlockOutput::WaitForWriter(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return !asked_; });
  if (failure_ != 0) {
    const int failure = failure_;
    buffer_.clear();
    throw CliError(name_ + ": Schreiben fehlgeschlagen (" + ErrnoReason(failure) + ")");
  }
}

void BlockOutput::HandOver() {
  std::unique_lock<std::mutex> lock(mutex_);
  WaitForWriter(lock);
  std::swap(buffer_, writing_);
  asked_ = true;
  changed_.notify_all();
}

void BlockOutput::Flush() {
  if (!buffer_.empty()) HandOver();
  // HandOver has released the mutex; this wait is for the block it just gave away.
  std::unique_lock<std::mutex> lock(mutex_);
  WaitForWriter(lock);
}

}  // namespace bukiva::cli
