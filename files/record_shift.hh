// Moving a run of fixed-size records one place towards the start of their file, block-wise.
#pragma once

#include <cstdint>

#include "files/posix_file.hh"

namespace bukiva {

// Record i moves to i - 1 for i = first .. last, in increasing order, in blocks of about
// 1 MiB. Nothing moves when first > last. A file ending before record last throws 100.
void ShiftRecordsDown(const PosixFile& file, int record_bytes, int32_t first, int32_t last);

// Record i moves to i + 1 for i = last down to first, in blocks: the move back of
// ShiftRecordsDown.
void ShiftRecordsUp(const PosixFile& file, int record_bytes, int32_t first, int32_t last);

// ShiftRecordsDown that undoes itself when a read or write fails on the way: every record goes
// back to where it was, record first - 1 gets `overwritten` (its bytes before the move), and the
// failure goes on to the caller. A second failure while undoing is swallowed.
void ShiftRecordsDownOrRestore(const PosixFile& file, int record_bytes, int32_t first,
                               int32_t last, const uint8_t* overwritten);

// Puts back a completed ShiftRecordsDown(first, last): records first .. last, then `overwritten`
// into record first - 1.
void UndoShiftRecordsDown(const PosixFile& file, int record_bytes, int32_t first, int32_t last,
                          const uint8_t* overwritten);

}  // namespace bukiva
