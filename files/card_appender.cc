#include "files/card_appender.hh"

#include <unistd.h>

#include <utility>

#include "files/file_replace.hh"
#include "files/mark_record.hh"
#include "files/roll_back.hh"

namespace bukiva {
namespace {

constexpr size_t kBlockCards = (1 << 20) / kSlotBytes;
constexpr uint64_t kFreeSpaceReserve = 2000;  // what a new card needs free beyond itself

}  // namespace

CardAppender::CardAppender(const std::string& card_file, int32_t last_index, bool dry_run)
    : files_(CatalogueFiles::Of(card_file)), first_(last_index + 1), dry_run_(dry_run),
      // EncodeCard writes every byte of a slot: the block needs no zeroing first.
      slots_(new uint8_t[kBlockCards * kSlotBytes]) {
  marks_.reserve(kBlockCards * kMarkRecordBytes);
}

CardAppender::~CardAppender() { Rollback(); }

void CardAppender::Add(const CardRecord& card, bool marked) {
  EncodeCard(card, slots_.get() + block_cards_ * kSlotBytes);
  ++block_cards_;
  const size_t mark_at = marks_.size();
  marks_.resize(mark_at + kMarkRecordBytes);
  EncodeMarkRecord(marked ? kMarked : kUnmarked, marks_.data() + mark_at);
  ++added_;
  if (block_cards_ == kBlockCards) Flush();
}

void CardAppender::Commit() {
  Flush();
  if (dry_run_) return;
  Open();
  cards_->Close();
  marks_file_->Close();
  PreparedReplacement count(files_.count, std::to_string(first_ - 1 + added_) + "\r\n",
                            /*durable=*/true);
  roll_back_.CommitWith(count);
}

std::vector<std::string> CardAppender::Rollback() noexcept {
  cards_.reset();
  marks_file_.reset();
  roll_back_.Undo();
  return std::exchange(not_restored_, {});
}

void CardAppender::Open() {
  if (opened_) return;
  opened_ = true;
  // Each file goes back to its old length, or away when it was not there.
  for (const std::string& name : {files_.card, files_.mark}) {
    const int64_t old_bytes = SizeOfFile(name);
    roll_back_.Add([this, name, old_bytes] {
      const std::string path = ResolveFileName(name);
      if (old_bytes < 0) {
        ::unlink(path.c_str());
      } else if (::truncate(path.c_str(), old_bytes) != 0) {
        not_restored_.push_back(path);
      }
    });
  }
  cards_.emplace(PosixFile::OpenOrCreate(files_.card));
  marks_file_.emplace(PosixFile::OpenOrCreate(files_.mark));
}

void CardAppender::Flush() {
  const size_t slot_bytes = block_cards_ * kSlotBytes;
  if (block_cards_ > 0 && !dry_run_) {
    Open();
    if (FreeBytesOfCurrentDrive() < kFreeSpaceReserve + slot_bytes + marks_.size()) {
      throw NoSpaceForCards();
    }
    const int32_t k = first_ + written_;
    cards_->WriteAll(slots_.get(), slot_bytes, RecordOffset(k, kSlotBytes));
    marks_file_->WriteAll(marks_.data(), marks_.size(), RecordOffset(k, kMarkRecordBytes));
  }
  written_ += static_cast<int32_t>(block_cards_);
  block_cards_ = 0;
  marks_.clear();
}

}  // namespace bukiva
