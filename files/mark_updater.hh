// Setting many marks in one pass: records are changed in a block held in memory and written
// back when the pass moves on to another block, so marking 100,000 cards costs a few dozen
// writes instead of one per card.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "files/posix_file.hh"

namespace bukiva {

class MarkUpdater {
 public:
  // Opens the existing mark file (missing: 2); with create_when_missing a missing one is
  // created empty.
  MarkUpdater(const std::string& card_file, bool create_when_missing);
  MarkUpdater(const MarkUpdater&) = delete;
  MarkUpdater& operator=(const MarkUpdater&) = delete;
  // Without Finish (an error on the way) the pending marks are still written, best effort.
  ~MarkUpdater();

  // Record k becomes the mark word value; a file ending before k grows as a single write
  // would make it grow (the records between read as unmarked).
  void SetMark(int32_t k, int16_t value);
  // Writes the marks set so far.
  void WritePending() { WriteBack(); }
  // Writes what is pending and closes the file.
  void Finish();
  // After a failure: every mark word changed so far goes back to what it was and a file that
  // grew is cut back to its old length; then the file is closed. Best effort, throws nothing.
  void Restore() noexcept;

 private:
  void Load(int32_t k);
  void WriteBack();

  PosixFile file_;
  std::vector<uint8_t> block_;  // records first_ .. first_ + block size - 1, as far as read
  int32_t first_ = -1;          // -1: no block held
  int32_t dirty_from_ = -1;     // records to write back, -1: none
  int32_t dirty_to_ = -1;
  bool finished_ = false;
  int64_t original_bytes_ = 0;
  // Records changed so far, for Restore: those that were 0 as one bit each (a pass over 200,000
  // cards keeps 25 KiB), any other word as a pair.
  std::vector<uint64_t> were_zero_;
  std::vector<std::pair<int32_t, int16_t>> changed_;  // record, its word before
};

}  // namespace bukiva
