// Output in large blocks to a file descriptor: standard output or a file of the user's.
#pragma once

#include <string>
#include <string_view>

namespace bukiva::cli {

// The width of the terminal on standard output; 80 when it is none.
int TerminalWidth();

class BlockOutput {
 public:
  // fd stays open; name is used in messages.
  BlockOutput(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
    buffer_.reserve(kBlock + kBlock / 4);
  }
  // Appending straight to the buffer avoids a copy per value; call Ready after each row.
  std::string& buffer() { return buffer_; }
  void Ready() {
    if (buffer_.size() >= kBlock) Flush();
  }
  void Put(std::string_view text) {
    buffer_ += text;
    Ready();
  }
  // Writes what is buffered; a failed write throws CliError naming the output.
  void Flush();
  const std::string& name() const { return name_; }

 private:
  static constexpr size_t kBlock = 1 << 20;
  int fd_;
  std::string name_;
  std::string buffer_;
};

}  // namespace bukiva::cli
