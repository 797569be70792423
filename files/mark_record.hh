// The mark word of a mark record: bytes 0-1, a 16-bit little-endian integer; the other bytes
// of the record carry nothing and are written as zeros. Only exactly 1 counts as marked.
#pragma once

#include <cstdint>
#include <cstring>

#include "files/card_record.hh"

namespace bukiva {

inline constexpr int16_t kMarked = 1;
inline constexpr int16_t kUnmarked = 0;

inline int16_t DecodeMarkWord(const uint8_t* record) {
  return static_cast<int16_t>(record[0] | (record[1] << 8));
}
inline bool IsMarked(int16_t word) { return word == kMarked; }
inline bool RecordMarked(const uint8_t* record) { return IsMarked(DecodeMarkWord(record)); }

// Writes the word alone, leaving the rest of the record as it is.
inline void EncodeMarkWord(int16_t value, uint8_t* record) {
  const auto word = static_cast<uint16_t>(value);
  record[0] = static_cast<uint8_t>(word & 0xFF);
  record[1] = static_cast<uint8_t>(word >> 8);
}
// Writes a whole record of kMarkRecordBytes: the word, then zeros.
inline void EncodeMarkRecord(int16_t value, uint8_t* record) {
  std::memset(record, 0, kMarkRecordBytes);
  EncodeMarkWord(value, record);
}

}  // namespace bukiva
