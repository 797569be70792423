/*
 * Reads a file in order with two buffers, one held by the caller and one being filled by a second
 * thread. Next waits for the answer, swaps the buffers and asks for the following block.
 */
#include "files/read_ahead_file.hh"

#include <fcntl.h>

#include <utility>

namespace bukiva {
namespace {

constexpr size_t kReadAheadBlockBytes = 1 << 20;

}  // namespace

ReadAheadFile::ReadAheadFile(const std::string& name, size_t record_bytes)
    : file_(PosixFile::OpenExisting(name, O_RDONLY)),
      record_bytes_(record_bytes),
      current_(kReadAheadBlockBytes / record_bytes * record_bytes),
      next_(current_.size()),
      asked_(true),
      reader_([this] { ReadBlocks(); }) {}

ReadAheadFile::~ReadAheadFile() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  reader_.join();
}

void ReadAheadFile::ReadBlocks() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return asked_ || stopping_; });
    if (stopping_) return;
    const int64_t offset = offset_;
    // The lock is released during the read, so Next can take it and wait.
    lock.unlock();
    size_t got = 0;
    std::exception_ptr failure;
    try {
      got = file_.ReadUpTo(next_.data(), next_.size(), offset);
      // An incomplete record at the end is dropped: 1000 bytes of 300-byte records count as 900.
      got -= got % record_bytes_;
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    asked_ = false;
    answered_ = true;
    got_ = got;
    failure_ = failure;
    changed_.notify_all();
  }
}

std::span<const uint8_t> ReadAheadFile::Next() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return answered_ || !asked_; });
  if (!answered_) return {};  // the end was handed out already
  answered_ = false;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  const size_t got = got_;
  std::swap(current_, next_);
  // After an empty block or a failure no read is asked for, so later calls return empty.
  if (got > 0) {
    offset_ += static_cast<int64_t>(got);
    asked_ = true;
    changed_.notify_all();
  }
  return {current_.data(), got};
}

}  // namespace bukiva
