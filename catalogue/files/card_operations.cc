#include "catalogue/files/card_operations.hh"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "catalogue/files/catalogue_files.hh"
#include "catalogue/files/mark_updater.hh"
#include "catalogue/files/posix_file.hh"
#include "catalogue/files/record_shift.hh"
#include "catalogue/files/slot_reader.hh"
#include "catalogue/files/word_match.hh"

namespace bukiva {

namespace {

constexpr int32_t kMarksPerBlock = 8192;  // 1 MiB of mark records

}  // namespace

int32_t DuplicateCardRecord(const std::string& card_file, int32_t k) {
  const int32_t n = ReadLastIndex(card_file);
  // The copy and its mark are written before the count, so a failure in between leaves the
  // count naming only cards that exist.
  WriteCard(card_file, n + 1, ReadCard(card_file, k));
  WriteMark(card_file, n + 1, 0);
  WriteLastIndex(card_file, n + 1);
  return n + 1;
}

// Moves cards k + 1 .. last (and their marks) one place down, then the count to last - 1,
// and only then empties slot last: a crash before the count leaves the last card twice, never
// an empty card inside the catalogue.
void DeleteCardRecord(const std::string& card_file, int32_t k, int32_t last) {
  PosixFile cards = PosixFile::OpenExisting(card_file);
  ShiftRecordsDown(cards, kSlotBytes, k + 1, last);
  // Marks follow their cards, so that mark k still describes card k.
  std::optional<PosixFile> marks = PosixFile::TryOpenExisting(CompanionName(card_file, "MAR"));
  if (marks) {
    // A mark file shorter than the catalogue (damaged, or written elsewhere) moves what it
    // holds; the cards are moved already and must not be left without their count.
    struct stat info {};
    const int64_t records = ::fstat(marks->fd(), &info) == 0 ? info.st_size / kMarkRecordBytes : 0;
    const int32_t mark_last = static_cast<int32_t>(std::min<int64_t>(last, records - 1));
    ShiftRecordsDown(*marks, kMarkRecordBytes, k + 1, mark_last);
  }
  WriteLastIndex(card_file, last - 1);
  uint8_t slot[kSlotBytes];
  EncodeCard(CardRecord{}, slot);
  cards.WriteAll(slot, kSlotBytes, RecordOffset(last, kSlotBytes));
  cards.Close();
  if (marks) {
    const uint8_t unmarked[kMarkRecordBytes] = {};
    marks->WriteAll(unmarked, kMarkRecordBytes, RecordOffset(last, kMarkRecordBytes));
    marks->Close();
  }
}

void UnmarkAllRecords(const std::string& card_file) {
  const int32_t last_index = ReadLastIndex(card_file);
  // Overwritten in place and cut to length at the end, rather than truncated first: a crash
  // midway must not leave cards without their mark records.
  PosixFile marks = PosixFile::OpenOrCreate(CompanionName(card_file, "MAR"));
  const std::vector<uint8_t> unmarked(static_cast<size_t>(kMarksPerBlock) * kMarkRecordBytes);
  for (int64_t first = 0; first <= last_index;) {
    const int64_t count = std::min<int64_t>(kMarksPerBlock, last_index - first + 1);
    marks.WriteAll(unmarked.data(), static_cast<size_t>(count) * kMarkRecordBytes,
                   first * kMarkRecordBytes);
    first += count;
  }
  marks.Truncate(std::max<int64_t>(0, int64_t{last_index} + 1) * kMarkRecordBytes);
  marks.Close();
}

void MarkCardsWithWord(const std::string& card_file, std::span<const CardField> fields,
                       std::string_view word, int32_t last_index) {
  MarkUpdater marks(card_file, /*create_when_missing=*/true);
  CardFileScanner cards(card_file);
  WordScan scan(cards, fields, word, last_index);
  while (const std::optional<FieldHit> hit = scan.Next()) marks.SetMark(hit->card, 1);
  cards.Close();
  marks.Finish();
}

int32_t ExportMarkedCards(const std::string& card_file, const std::string& target) {
  const int32_t last_index = ReadLastIndex(card_file);
  MarkFileScanner marks(card_file);
  CardFileScanner cards(card_file);
  // An overwritten target is an empty catalogue until its last file is written: a crash midway
  // must not leave an old count naming cards that are no longer there.
  if (FileExists(CompanionName(target, "TAG"))) WriteLastIndex(target, -1);
  RecordFileWriter copies(target, kSlotBytes);
  for (int32_t i = 0; i <= last_index; ++i) {
    if (marks.Marked(i)) copies.AddRecord(cards.Slot(i));
  }
  const int32_t copied = copies.records_written();
  marks.Close();
  cards.Close();
  copies.Finish();

  RecordFileWriter new_marks(CompanionName(target, "MAR"), kMarkRecordBytes);
  for (int32_t j = 0; j < copied; ++j) new_marks.AddMark(1);
  new_marks.Finish();
  WriteLastIndex(target, copied - 1);
  return copied;
}

}  // namespace bukiva
