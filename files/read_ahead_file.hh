// A file read from its start to its end in large blocks, the next block read on a second thread
// while the caller works on the current one. A scan whose work per card costs about as much as
// copying the card's bytes out of the page cache (an export) then takes the longer of the two,
// not their sum.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "files/posix_file.hh"

namespace bukiva {

class ReadAheadFile {
 public:
  // Opens the existing file read-only (missing: 2) and starts reading its first block. The
  // file is handed out in whole records of record_bytes.
  ReadAheadFile(const std::string& name, size_t record_bytes);
  ReadAheadFile(const ReadAheadFile&) = delete;
  ReadAheadFile& operator=(const ReadAheadFile&) = delete;
  // Stops the reading thread once its read is done.
  ~ReadAheadFile();

  // The next records, valid until the following call; empty at the end of the file. A failed
  // read throws its RunTimeError here.
  std::span<const uint8_t> Next();

 private:
  void ReadBlocks();

  PosixFile file_;
  size_t record_bytes_;
  int64_t offset_ = 0;  // where the next read starts
  std::vector<uint8_t> current_;
  std::vector<uint8_t> next_;  // the reading thread's while a read is asked for

  // The hand-over: Next asks for a read (asked_), the thread answers (answered_ with got_ or
  // failure_); next_ changes hands only while no read is asked for.
  std::mutex mutex_;
  std::condition_variable changed_;
  bool asked_ = false;
  bool answered_ = false;
  bool stopping_ = false;
  size_t got_ = 0;
  std::exception_ptr failure_;
  std::thread reader_;  // last: started when everything above is ready
};

}  // namespace bukiva
