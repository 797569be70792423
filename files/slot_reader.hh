// Block-wise access for scans over many cards: the card or mark file is opened once and read
// in large blocks, so a pass over 200000 cards costs a few hundred reads, not one per card.
#pragma once

#include <fcntl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/card_record.hh"
#include "files/mark_record.hh"
#include "files/posix_file.hh"

namespace bukiva {

// Hands out slots of a card file; a block read ahead serves the following indexes.
class CardFileScanner {
 public:
  // Opens the existing card file (read and write access, as every card-file open, unless the
  // caller asks for O_RDONLY: a listing of a write-protected catalogue); missing: 2.
  explicit CardFileScanner(const std::string& card_file, int flags = O_RDWR);

  // The 1152 bytes of slot k, valid until the next call. A file ending before slot k: 100.
  const uint8_t* Slot(int32_t k);
  CardRecord Card(int32_t k) { return DecodeCard(Slot(k)); }
  // Writes slot k at once and keeps the block read ahead up to date.
  void WriteSlot(int32_t k, const uint8_t* slot);
  void WriteCard(int32_t k, const CardRecord& card);
  void Close() { file_.Close(); }

 private:
  PosixFile file_;
  std::vector<uint8_t> block_;
  int32_t first_ = 0;  // index of the first slot held in block_
  int32_t count_ = 0;  // complete slots held
};

// Mark words of a mark file, read in blocks like the card slots.
class MarkFileScanner {
 public:
  // Opens the existing mark file; with create_when_missing a missing one is created empty.
  explicit MarkFileScanner(const std::string& card_file, bool create_when_missing = false,
                           int flags = O_RDWR);

  // Mark word of record k. A file ending before record k: 100. Inline: a scan for the next
  // marked card asks once per card.
  int16_t Mark(int32_t k) {
    if (k < first_ || k - first_ >= count_) ReadBlockAt(k);
    return DecodeMarkWord(block_.data() + static_cast<size_t>(k - first_) * kMarkRecordBytes);
  }
  bool Marked(int32_t k) { return IsMarked(Mark(k)); }
  void SetMark(int32_t k, int16_t value);
  void Close() { file_.Close(); }

 private:
  void ReadBlockAt(int32_t k);

  PosixFile file_;
  std::vector<uint8_t> block_;
  int32_t first_ = 0;
  int32_t count_ = 0;
};

// The highest marked index from `from` down to 0, nothing when none is marked. Reads blocks that
// end at the index sought, so a backward walk costs no more reads than a forward one. A mark
// file ending before `from`: 100.
std::optional<int32_t> LastMarkedAtOrBefore(const std::string& card_file, int32_t from);

// Writes a new file record after record from the start, in large blocks: the card file of an
// export, or a mark file rewritten from scratch. The file is created anew.
class RecordFileWriter {
 public:
  RecordFileWriter(const std::string& file_name, int record_bytes);
  ~RecordFileWriter();  // an unfinished writer drops its buffer; call Finish to keep it

  void AddCard(const CardRecord& card);  // for a writer of 1152-byte records
  void AddMark(int16_t value);           // for a writer of 128-byte records
  void AddRecord(const uint8_t* record);
  // Writes what is buffered and closes the file.
  void Finish();
  int32_t records_written() const { return records_; }

 private:
  void Flush();
  PosixFile file_;
  int record_bytes_;
  std::vector<uint8_t> buffer_;
  int64_t offset_ = 0;
  int32_t records_ = 0;
};

}  // namespace bukiva
