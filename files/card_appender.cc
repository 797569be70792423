#include "files/card_appender.hh"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "files/file_replace.hh"
#include "files/interrupted_writes.hh"
#include "files/mark_record.hh"
#include "files/roll_back.hh"

namespace bukiva {
namespace {

constexpr size_t kBlockCards = (1 << 20) / kSlotBytes;
constexpr uint64_t kFreeSpaceReserve = 2000;  // what a new card needs free beyond itself

// Cuts a file back to its old length, or removes it when it was not there (-1). False when it
// could not be cut.
bool CutBack(const std::string& name, int64_t old_bytes) {
  const std::string path = ResolveFileName(name);
  if (old_bytes < 0) {
    ::unlink(path.c_str());
    return true;
  }
  return ::truncate(path.c_str(), old_bytes) == 0;
}

}  // namespace

CardAppender::CardAppender(const std::string& card_file, int32_t last_index, bool dry_run,
                           bool new_card_file)
    : files_(CatalogueFiles::Of(card_file)), first_(last_index + 1), dry_run_(dry_run),
      new_card_file_(new_card_file),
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
  journal_->Advance({"COUNT", first_ - 1 + added_, 0});
  roll_back_.CommitWith(count);
  journal_->Finish();
}

std::vector<std::string> CardAppender::Rollback() noexcept {
  cards_.reset();
  marks_file_.reset();
  roll_back_.Undo();
  journal_.reset();  // removed unless finished
  return std::exchange(not_restored_, {});
}

// Cards still being added are undone (the input they came from is gone with the program); once
// all were written, only the count was missing.
void CompleteAppendCards(const std::string& card_file, Journal& journal) {
  const CatalogueFiles files = CatalogueFiles::Of(card_file);
  if (journal.state().phase == "COUNT") {
    WriteLastIndex(card_file, static_cast<int32_t>(journal.state().a));
    return;
  }
  for (const auto& [name, key] : {std::pair{files.mark, "MARK-BYTES"},
                                  std::pair{files.card, "CARD-BYTES"}}) {
    if (!CutBack(name, journal.intent().Number(key))) ThrowErrno(errno, "truncate " + name);
  }
}

void CardAppender::Open() {
  if (opened_) return;
  opened_ = true;
  const int64_t old_card_bytes = new_card_file_ ? -1 : SizeOfFile(files_.card);
  const int64_t old_mark_bytes = SizeOfFile(files_.mark);
  journal_.emplace(Journal::Begin(files_.card,
                                  JournalIntent("APPEND-CARDS")
                                      .Add("LAST", first_ - 1)
                                      .Add("CARD-BYTES", old_card_bytes)
                                      .Add("MARK-BYTES", old_mark_bytes),
                                  {"APPENDING", 0, 0}));
  // Each file goes back to its old length, or away when it was not there.
  for (const auto& [name, old_bytes] :
       {std::pair{files_.card, old_card_bytes}, std::pair{files_.mark, old_mark_bytes}}) {
    roll_back_.Add([this, name, old_bytes] {
      if (!CutBack(name, old_bytes)) not_restored_.push_back(ResolveFileName(name));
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
