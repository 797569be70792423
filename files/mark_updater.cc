#include "files/mark_updater.hh"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "files/card_record.hh"
#include "files/catalogue_files.hh"

namespace bukiva {
namespace {

constexpr int32_t kRecordsPerBlock = (1 << 20) / kMarkRecordBytes;

PosixFile OpenMarks(const std::string& catalogue_name, bool create_when_missing) {
  const std::string name = CompanionName(catalogue_name, "MAR");
  return create_when_missing ? PosixFile::OpenOrCreate(name) : PosixFile::OpenExisting(name);
}

}  // namespace

MarkUpdater::MarkUpdater(const std::string& catalogue_name, bool create_when_missing)
    : file_(OpenMarks(catalogue_name, create_when_missing)) {
  struct stat info {};
  if (::fstat(file_.fd(), &info) == 0) original_bytes_ = info.st_size;
  were_zero_.resize(static_cast<size_t>(original_bytes_ / kMarkRecordBytes / 64 + 1));
}

MarkUpdater::~MarkUpdater() {
  if (finished_) return;
  try {
    WriteBack();
  } catch (...) {
    // Already on an error path; the first error is the one reported.
  }
}

void MarkUpdater::Load(int32_t k) {
  WriteBack();
  // Bytes past the end of the file read as zeros: unmarked records once written back. A cut
  // last record keeps its bytes unless it is itself set.
  block_.assign(static_cast<size_t>(kRecordsPerBlock) * kMarkRecordBytes, 0);
  file_.ReadUpTo(block_.data(), block_.size(), RecordOffset(k, kMarkRecordBytes));
  first_ = k;
}

void MarkUpdater::SetMark(int32_t k, int16_t value) {
  if (first_ < 0 || k < first_ || k - first_ >= kRecordsPerBlock) Load(k);
  uint8_t* record = block_.data() + static_cast<size_t>(k - first_) * kMarkRecordBytes;
  const auto old = static_cast<int16_t>(record[0] | (record[1] << 8));
  if (old != value && RecordOffset(k, kMarkRecordBytes) < original_bytes_) {
    if (old == 0) {
      were_zero_[static_cast<size_t>(k) / 64] |= uint64_t{1} << (k % 64);
    } else {
      changed_.emplace_back(k, old);
    }
  }
  std::memset(record, 0, kMarkRecordBytes);
  const auto word = static_cast<uint16_t>(value);
  record[0] = static_cast<uint8_t>(word & 0xFF);
  record[1] = static_cast<uint8_t>(word >> 8);
  dirty_from_ = dirty_from_ < 0 ? k : std::min(dirty_from_, k);
  dirty_to_ = std::max(dirty_to_, k);
}

void MarkUpdater::WriteBack() {
  if (dirty_from_ < 0) return;
  const int32_t from = std::exchange(dirty_from_, -1);
  const int32_t to = std::exchange(dirty_to_, -1);
  file_.WriteAll(block_.data() + static_cast<size_t>(from - first_) * kMarkRecordBytes,
                 static_cast<size_t>(to - from + 1) * kMarkRecordBytes,
                 RecordOffset(from, kMarkRecordBytes));
}

void MarkUpdater::Restore() noexcept {
  finished_ = true;
  dirty_from_ = -1;
  try {
    for (size_t word_index = 0; word_index < were_zero_.size(); ++word_index) {
      for (uint64_t bits = were_zero_[word_index]; bits != 0; bits &= bits - 1) {
        const auto k = static_cast<int32_t>(word_index * 64 + __builtin_ctzll(bits));
        changed_.emplace_back(k, 0);
      }
    }
    for (const auto& [k, word] : changed_) {
      uint8_t record[kMarkRecordBytes] = {};
      record[0] = static_cast<uint8_t>(static_cast<uint16_t>(word) & 0xFF);
      record[1] = static_cast<uint8_t>(static_cast<uint16_t>(word) >> 8);
      file_.WriteAll(record, kMarkRecordBytes, RecordOffset(k, kMarkRecordBytes));
    }
    struct stat info {};
    if (::fstat(file_.fd(), &info) == 0 && info.st_size > original_bytes_) {
      file_.Truncate(original_bytes_);
    }
    file_.Close();
  } catch (...) {
    // Already on an error path; the first error is the one reported.
  }
}

void MarkUpdater::Finish() {
  finished_ = true;
  WriteBack();
  file_.Close();
}

}  // namespace bukiva
