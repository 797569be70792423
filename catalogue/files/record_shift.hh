// Moving a run of fixed-size records one place towards the start of their file, block-wise.
#pragma once

#include <cstdint>

#include "catalogue/files/posix_file.hh"

namespace bukiva {

// Record i moves to i - 1 for i = first .. last, in increasing order, in blocks of about
// 1 MiB. Nothing moves when first > last. A file ending before record last throws 100.
void ShiftRecordsDown(const PosixFile& file, int record_bytes, int32_t first, int32_t last);

}  // namespace bukiva
