// Copying one delivered file in 128-byte records, the way the distribution disk was read.
#pragma once

#include <cstdint>
#include <string>

namespace bukiva {

inline constexpr int kCopyRecordBytes = 128;
inline constexpr int kCopyBufferRecords = 200;  // 25,600 bytes per pass

struct CopyOutcome {
  bool ok = false;
  // Nothing done, still a success: the source does not exist, or the target is the source.
  bool skipped = false;
  int64_t records = 0;      // whole records copied
  int passes = 0;           // reads that brought whole records
  int tail_bytes = 0;       // bytes after the last whole record (fewer than 128)
};

// Copies source to target (created or truncated). A missing source is skipped; any failure to
// create, write or close the target, or to read the source, gives ok == false and leaves the
// partial target. The target gets the time of copying; it is executable when the source is.
CopyOutcome CopyFileInRecords(const std::string& source, const std::string& target);

}  // namespace bukiva
