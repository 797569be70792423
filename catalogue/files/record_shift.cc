#include "catalogue/files/record_shift.hh"

#include <algorithm>
#include <vector>

namespace bukiva {

void ShiftRecordsDown(const PosixFile& file, int record_bytes, int32_t first, int32_t last) {
  if (first > last) return;
  const int32_t per_block = std::max(1, (1 << 20) / record_bytes);
  std::vector<uint8_t> block(static_cast<size_t>(per_block) * record_bytes);
  // Reading block [i, i + count) and writing it at i - 1 only overwrites record i - 1, which
  // was read (or moved) before: increasing order keeps every record intact.
  for (int32_t i = first; i <= last;) {
    const int32_t count = std::min<int64_t>(per_block, static_cast<int64_t>(last) - i + 1);
    const size_t bytes = static_cast<size_t>(count) * record_bytes;
    file.ReadExactly(block.data(), bytes, RecordOffset(i, record_bytes));
    file.WriteAll(block.data(), bytes, RecordOffset(i - 1, record_bytes));
    i += count;
  }
}

}  // namespace bukiva
