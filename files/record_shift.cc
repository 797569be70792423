#include "files/record_shift.hh"

#include <algorithm>
#include <vector>

namespace bukiva {

namespace {

int32_t RecordsPerBlock(int record_bytes, int32_t block_bytes = 1 << 20) {
  return std::max(1, block_bytes / record_bytes);
}

}  // namespace

void ShiftRecordsDown(const PosixFile& file, int record_bytes, int32_t first, int32_t last,
                      const ShiftSteps& steps) {
  if (first > last) return;
  const int32_t per_block = RecordsPerBlock(record_bytes, steps.block_bytes);
  std::vector<uint8_t> block(static_cast<size_t>(per_block) * record_bytes);
  // Reading block [i, i + count) and writing it at i - 1 only overwrites record i - 1, which
  // was read (or moved) before: increasing order keeps every record intact.
  for (int32_t i = first; i <= last;) {
    const int32_t count = std::min<int64_t>(per_block, static_cast<int64_t>(last) - i + 1);
    const size_t bytes = static_cast<size_t>(count) * record_bytes;
    file.ReadExactly(block.data(), bytes, RecordOffset(i, record_bytes));
    if (steps.before_write) steps.before_write(i, count, {block.data(), bytes});
    file.WriteAll(block.data(), bytes, RecordOffset(i - 1, record_bytes));
    i += count;
    if (steps.after_write) steps.after_write(i);
  }
}

void ShiftRecordsUp(const PosixFile& file, int record_bytes, int32_t first, int32_t last) {
  if (first > last) return;
  const int32_t per_block = RecordsPerBlock(record_bytes);
  std::vector<uint8_t> block(static_cast<size_t>(per_block) * record_bytes);
  // Decreasing order: writing block [start, end] at start + 1 overwrites only record end + 1,
  // which has moved already.
  for (int32_t end = last; end >= first;) {
    const auto start =
        static_cast<int32_t>(std::max<int64_t>(first, int64_t{end} - per_block + 1));
    const size_t bytes = static_cast<size_t>(end - start + 1) * record_bytes;
    file.ReadExactly(block.data(), bytes, RecordOffset(start, record_bytes));
    file.WriteAll(block.data(), bytes, RecordOffset(start + 1, record_bytes));
    end = start - 1;
  }
}

void UndoShiftRecordsDown(const PosixFile& file, int record_bytes, int32_t first, int32_t last,
                          const uint8_t* overwritten) {
  if (first > last) return;
  ShiftRecordsUp(file, record_bytes, first - 1, last - 1);
  file.WriteAll(overwritten, record_bytes, RecordOffset(first - 1, record_bytes));
}

void ShiftRecordsDownOrRestore(const PosixFile& file, int record_bytes, int32_t first,
                               int32_t last, const uint8_t* overwritten,
                               const ShiftSteps& steps) {
  if (first > last) return;
  const int32_t per_block = RecordsPerBlock(record_bytes, steps.block_bytes);
  std::vector<uint8_t> block(static_cast<size_t>(per_block) * record_bytes);
  int32_t i = first;
  size_t bytes = 0;
  bool writing = false;  // block holds records i .. and is being written at i - 1
  try {
    while (i <= last) {
      const int32_t count = std::min<int64_t>(per_block, static_cast<int64_t>(last) - i + 1);
      bytes = static_cast<size_t>(count) * record_bytes;
      file.ReadExactly(block.data(), bytes, RecordOffset(i, record_bytes));
      if (steps.before_write) steps.before_write(i, count, {block.data(), bytes});
      writing = true;
      file.WriteAll(block.data(), bytes, RecordOffset(i - 1, record_bytes));
      writing = false;
      i += count;
      if (steps.after_write) steps.after_write(i);
    }
  } catch (...) {
    // Records first .. i - 1 stand one place down; a failed write may have hit records
    // i - 1 .. i + count - 2 in part, whose bytes are in the block or one place down.
    try {
      if (writing) file.WriteAll(block.data(), bytes, RecordOffset(i, record_bytes));
      ShiftRecordsUp(file, record_bytes, first - 1, i - 2);
      file.WriteAll(overwritten, record_bytes, RecordOffset(first - 1, record_bytes));
    } catch (...) {
      // The first failure is the one reported.
    }
    throw;
  }
}

}  // namespace bukiva
