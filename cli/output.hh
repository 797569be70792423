// Output in large blocks to a file descriptor: standard output or a file of the user's. A full
// block is written on a second thread while the caller fills the next one, so an export spends
// its time turning cards into text, not waiting for the copy into the page cache.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace bukiva::cli {

// The width of the terminal on standard output; 80 when it is none.
int TerminalWidth();

class BlockOutput {
 public:
  // fd stays open; name is used in messages.
  BlockOutput(int fd, std::string name);
  BlockOutput(const BlockOutput&) = delete;
  BlockOutput& operator=(const BlockOutput&) = delete;
  // Waits for the block being written; what Flush was not called for is dropped.
  ~BlockOutput();

  // Appending straight to the buffer avoids a copy per value; call Ready after each row.
  std::string& buffer() { return buffer_; }
  void Ready() {
    if (buffer_.size() >= kBlock) HandOver();
  }
  void Put(std::string_view text) {
    buffer_ += text;
    Ready();
  }
  // Writes everything and returns when it is written. A failed write, here or of an earlier
  // block, throws CliError naming the output.
  void Flush();
  const std::string& name() const { return name_; }

 private:
  static constexpr size_t kBlock = 1 << 20;
  // Waits for the block before, then gives the buffer to the writing thread.
  void HandOver();
  void WaitForWriter(std::unique_lock<std::mutex>& lock);
  void WriteBlocks();

  int fd_;
  std::string name_;
  std::string buffer_;
  std::string writing_;  // the writing thread's while asked_

  std::mutex mutex_;
  std::condition_variable changed_;
  bool asked_ = false;
  bool stopping_ = false;
  int failure_ = 0;     // errno of a failed write, until reported
  std::thread writer_;  // last: started when everything above is ready
};

}  // namespace bukiva::cli
