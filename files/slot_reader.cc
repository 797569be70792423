/*
 * Moves fixed-size records between files and memory in blocks of at most 1 MiB. Each scanner keeps
 * one block and the index range it covers, and refills it when an index falls outside. Changes go
 * to the file first and then into the block, so later reads see them. The backward search reads
 * blocks of its own, and the writer gathers records and appends them at a running offset until
 * Finish.
 */
#include "files/slot_reader.hh"

#include <algorithm>
#include <cstring>

#include "files/catalogue_files.hh"
#include "files/run_time_error.hh"

namespace bukiva {
namespace {

constexpr size_t kBlockBytes = 1 << 20;

// Reads the records from k on into block; returns how many complete records it holds.
int32_t ReadBlock(const PosixFile& file, std::vector<uint8_t>& block, int32_t k, int record) {
  // Rounds down to whole records so that none straddles two blocks: 1,048,576 / 1152 gives 910
  // slots, or 1,048,320 bytes.
  const size_t want = kBlockBytes / record * record;
  block.resize(want);
  const size_t got = file.ReadUpTo(block.data(), want, RecordOffset(k, record));
  // The division drops an incomplete record at the end of the file, so callers treat it as
  // missing.
  return static_cast<int32_t>(got / record);
}

// Comparing the distance k - first, rather than k with first + count, cannot overflow near the top
// of the index range.
bool Holds(int32_t first, int32_t count, int32_t k) { return k >= first && k - first < count; }

constexpr int32_t kMarksPerBackwardBlock = 8192;  // 1 MiB of mark records

}  // namespace

CardFileScanner::CardFileScanner(const std::string& card_file, int flags)
    : file_(PosixFile::OpenExisting(card_file, flags)) {}

const uint8_t* CardFileScanner::Slot(int32_t k) {
  if (!Holds(first_, count_, k)) {
    // The read overwrites the block, so the old range is given up first: if the read throws, no
    // index still counts as held.
    count_ = 0;
    const int32_t got = ReadBlock(file_, block_, k, kSlotBytes);
    if (got == 0) throw RunTimeError(100, "card slot missing in " + file_.name());
    first_ = k;
    count_ = got;
  }
  return block_.data() + static_cast<size_t>(k - first_) * kSlotBytes;
}

void CardFileScanner::WriteSlot(int32_t k, const uint8_t* slot) {
  file_.WriteAll(slot, kSlotBytes, RecordOffset(k, kSlotBytes));
  if (Holds(first_, count_, k)) {
    std::memmove(block_.data() + static_cast<size_t>(k - first_) * kSlotBytes, slot, kSlotBytes);
  }
}

void CardFileScanner::WriteCard(int32_t k, const CardRecord& card) {
  uint8_t slot[kSlotBytes];
  EncodeCard(card, slot);
  WriteSlot(k, slot);
}

MarkFileScanner::MarkFileScanner(const std::string& card_file, bool create_when_missing,
                                 int flags)
    : file_(create_when_missing ? PosixFile::OpenOrCreate(CatalogueFiles::Of(card_file).mark)
                                : PosixFile::OpenExisting(CatalogueFiles::Of(card_file).mark,
                                                          flags)) {}

void MarkFileScanner::ReadBlockAt(int32_t k) {
  count_ = 0;
  const int32_t got = ReadBlock(file_, block_, k, kMarkRecordBytes);
  if (got == 0) throw RunTimeError(100, "mark record missing in " + file_.name());
  first_ = k;
  count_ = got;
}

void MarkFileScanner::SetMark(int32_t k, int16_t value) {
  uint8_t record[kMarkRecordBytes];
  EncodeMarkRecord(value, record);
  file_.WriteAll(record, kMarkRecordBytes, RecordOffset(k, kMarkRecordBytes));
  if (Holds(first_, count_, k)) {
    std::memcpy(block_.data() + static_cast<size_t>(k - first_) * kMarkRecordBytes, record, 2);
  }
}

std::optional<int32_t> LastMarkedAtOrBefore(const std::string& card_file, int32_t from) {
  const PosixFile file = PosixFile::OpenExisting(CatalogueFiles::Of(card_file).mark);
  std::vector<uint8_t> block;
  for (int32_t end = from; end >= 0;) {
    // From 10000 the first block covers 1809 to 10000 and the next 0 to 1808; then end becomes -1
    // and the loop stops. A negative start reads nothing.
    const int32_t first = std::max(0, end - kMarksPerBackwardBlock + 1);
    block.resize(static_cast<size_t>(end - first + 1) * kMarkRecordBytes);
    file.ReadExactly(block.data(), block.size(), RecordOffset(first, kMarkRecordBytes));
    for (int32_t i = end; i >= first; --i) {
      if (RecordMarked(block.data() + static_cast<size_t>(i - first) * kMarkRecordBytes)) return i;
    }
    end = first - 1;
  }
  return std::nullopt;
}

RecordFileWriter::RecordFileWriter(const std::string& file_name, int record_bytes)
    : file_(PosixFile::Create(file_name)), record_bytes_(record_bytes) {
  // Reserves a whole number of records. Flush clears the buffer but keeps this capacity, so
  // AddRecord writes out a full buffer instead of growing it.
  buffer_.reserve(kBlockBytes / record_bytes * record_bytes);
}

RecordFileWriter::~RecordFileWriter() = default;

void RecordFileWriter::AddRecord(const uint8_t* record) {
  if (buffer_.size() + record_bytes_ > buffer_.capacity()) Flush();
  buffer_.insert(buffer_.end(), record, record + record_bytes_);
  ++records_;
}

void RecordFileWriter::AddCard(const CardRecord& card) {
  if (record_bytes_ != kSlotBytes) throw RunTimeError(105, "not a card file writer");
  uint8_t slot[kSlotBytes];
  EncodeCard(card, slot);
  AddRecord(slot);
}

void RecordFileWriter::AddMark(int16_t value) {
  if (record_bytes_ != kMarkRecordBytes) throw RunTimeError(105, "not a mark file writer");
  uint8_t record[kMarkRecordBytes];
  EncodeMarkRecord(value, record);
  AddRecord(record);
}

void RecordFileWriter::Flush() {
  if (buffer_.empty()) return;
  file_.WriteAll(buffer_.data(), buffer_.size(), offset_);
  // Advances only after the write succeeded, so the offset always equals the bytes already in the
  // file.
  offset_ += static_cast<int64_t>(buffer_.size());
  buffer_.clear();
}

void RecordFileWriter::Finish() {
  Flush();
  file_.Close();
}

}  // namespace bukiva
