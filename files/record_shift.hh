// Moving a run of fixed-size records one place towards the start of their file, block-wise.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "files/posix_file.hh"

namespace bukiva {

// How a shift moves, and what it tells its journal around each step: before the records
// [i, i + count) are written one place down (their bytes in `block`), and after, with the next
// record to move.
struct ShiftSteps {
  int32_t block_bytes = 1 << 20;
  std::function<void(int32_t i, int32_t count, std::span<const uint8_t> block)> before_write;
  std::function<void(int32_t next)> after_write;
};

// Record i moves to i - 1 for i = first .. last, in increasing order, in blocks of about
// 1 MiB. Nothing moves when first > last. A file ending before record last throws 100.
void ShiftRecordsDown(const PosixFile& file, int record_bytes, int32_t first, int32_t last,
                      const ShiftSteps& steps = {});

// Record i moves to i + 1 for i = last down to first, in blocks: the move back of
// ShiftRecordsDown.
void ShiftRecordsUp(const PosixFile& file, int record_bytes, int32_t first, int32_t last);

// ShiftRecordsDown that undoes itself when a read or write fails on the way: every record goes
// back to where it was, record first - 1 gets `overwritten` (its bytes before the move), and the
// failure goes on to the caller. A second failure while undoing is swallowed.
void ShiftRecordsDownOrRestore(const PosixFile& file, int record_bytes, int32_t first,
                               int32_t last, const uint8_t* overwritten,
                               const ShiftSteps& steps = {});

// Puts back a completed ShiftRecordsDown(first, last): records first .. last, then `overwritten`
// into record first - 1.
void UndoShiftRecordsDown(const PosixFile& file, int record_bytes, int32_t first, int32_t last,
                          const uint8_t* overwritten);

}  // namespace bukiva
