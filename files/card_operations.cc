#include "files/card_operations.hh"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "files/catalogue_files.hh"
#include "files/file_replace.hh"
#include "files/hidden_file.hh"
#include "files/interrupted_writes.hh"
#include "files/journal.hh"
#include "files/mark_record.hh"
#include "files/mark_updater.hh"
#include "files/posix_file.hh"
#include "files/record_shift.hh"
#include "files/roll_back.hh"
#include "files/run_time_error.hh"
#include "files/slot_reader.hh"
#include "files/word_match.hh"

namespace bukiva {

namespace {

// Each block of a shift is saved in the journal before it is written one place down: a kill in
// the middle of that write has overwritten the very records it was moving, and the journal gives
// them back. Restarting the shift from anywhere but the exact record it had reached would move
// records twice.
ShiftSteps JournalledShift(Journal& journal, const std::string& phase, int step_bytes) {
  ShiftSteps steps;
  steps.block_bytes = step_bytes;
  steps.before_write = [&journal, phase](int32_t i, int32_t count,
                                         std::span<const uint8_t> block) {
    journal.SaveBlock({phase + "-BLOCK", i, count}, block);
  };
  steps.after_write = [&journal, phase](int32_t next) {
    journal.Advance({phase + "-FROM", next, 0});
  };
  return steps;
}

// The slot and mark record of the old last card are emptied once the count no longer names it.
// They are no card any more, so a failure here is not reported.
void EmptyOldLastRecords(const PosixFile& cards, const std::optional<PosixFile>& marks,
                         int32_t last) {
  try {
    uint8_t slot[kSlotBytes];
    EncodeCard(CardRecord{}, slot);
    cards.WriteAll(slot, kSlotBytes, RecordOffset(last, kSlotBytes));
    if (marks) {
      uint8_t unmarked[kMarkRecordBytes];
      EncodeMarkRecord(kUnmarked, unmarked);
      marks->WriteAll(unmarked, kMarkRecordBytes, RecordOffset(last, kMarkRecordBytes));
    }
  } catch (const RunTimeError&) {
  }
}

}  // namespace

// Order of writes: the copy of card k goes into the journal, then into slot n + 1, its mark
// record 0, then the count. A kill before the journal is complete leaves the catalogue as
// before; after it, the next program completes the copy.
int32_t DuplicateCardRecord(const std::string& card_file, int32_t k) {
  const int32_t n = ReadLastIndex(card_file);
  uint8_t slot[kSlotBytes];
  EncodeCard(ReadCard(card_file, k), slot);
  Journal journal = Journal::Begin(card_file, JournalIntent("APPEND-CARD").Add("LAST", n),
                                   {"WRITE", n + 1, 0}, slot);
  // The copy and its mark are written before the count, so a failure in between leaves the
  // count naming only cards that exist.
  WriteCard(card_file, n + 1, DecodeCard(slot));
  WriteMark(card_file, n + 1, kUnmarked);
  WriteLastIndex(card_file, n + 1);
  journal.Finish();
  return n + 1;
}

// Order of writes: the new count is written beside the count file first, then the journal
// (the card, the old last index, the extent of the marks). Cards k + 1 .. last move one place
// down, block by block, each block saved in the journal before it is written; then their marks
// likewise (so that mark k still describes card k); the count is renamed into place; only then
// are slot and mark record `last` emptied, and the journal removed. A kill from the journal on
// is completed by the next program from the step the journal names. A failed write before the
// count puts every card and mark back where it was: the catalogue is as before.
void DeleteCardRecord(const std::string& card_file, int32_t k, int32_t last, int step_bytes) {
  const CatalogueFiles files = CatalogueFiles::Of(card_file);
  PosixFile cards = PosixFile::OpenExisting(files.card);
  uint8_t removed_slot[kSlotBytes];
  cards.ReadExactly(removed_slot, kSlotBytes, RecordOffset(k, kSlotBytes));
  std::optional<PosixFile> marks = PosixFile::TryOpenExisting(files.mark);
  // A mark file shorter than the catalogue (damaged, or written elsewhere) moves what it holds;
  // the cards must not be left without their count for it.
  int32_t mark_last = -1;
  uint8_t removed_mark[kMarkRecordBytes] = {};
  if (marks) {
    struct stat info {};
    const int64_t records = ::fstat(marks->fd(), &info) == 0 ? info.st_size / kMarkRecordBytes : 0;
    mark_last = static_cast<int32_t>(std::min<int64_t>(last, records - 1));
    if (k + 1 <= mark_last) {
      marks->ReadExactly(removed_mark, kMarkRecordBytes, RecordOffset(k, kMarkRecordBytes));
    }
  }
  PreparedReplacement count(files.count, std::to_string(last - 1) + "\r\n", /*durable=*/true);
  Journal journal = Journal::Begin(card_file,
                                   JournalIntent("DELETE-CARD")
                                       .Add("CARD", k)
                                       .Add("LAST", last)
                                       .Add("MARK-FILE", marks ? 1 : 0)
                                       .Add("MARK-LAST", mark_last),
                                   {"CARDS-FROM", k + 1, 0});

  RollBack roll_back;
  ShiftRecordsDownOrRestore(cards, kSlotBytes, k + 1, last, removed_slot,
                            JournalledShift(journal, "CARDS", step_bytes));
  roll_back.Add([&] { UndoShiftRecordsDown(cards, kSlotBytes, k + 1, last, removed_slot); });
  journal.Advance({"MARKS-FROM", k + 1, 0});
  if (marks) {
    ShiftRecordsDownOrRestore(*marks, kMarkRecordBytes, k + 1, mark_last, removed_mark,
                              JournalledShift(journal, "MARKS", step_bytes));
    roll_back.Add(
        [&] { UndoShiftRecordsDown(*marks, kMarkRecordBytes, k + 1, mark_last, removed_mark); });
  }
  journal.Advance({"COUNT", last - 1, 0});
  roll_back.CommitWith(count);

  EmptyOldLastRecords(cards, marks, last);
  journal.Finish();
  cards.Close();
  if (marks) marks->Close();
}

void CompleteDeleteCard(const std::string& card_file, Journal& journal) {
  const JournalIntent& intent = journal.intent();
  const auto k = static_cast<int32_t>(intent.Number("CARD"));
  const auto last = static_cast<int32_t>(intent.Number("LAST"));
  const auto mark_last = static_cast<int32_t>(intent.Number("MARK-LAST"));
  const CatalogueFiles files = CatalogueFiles::Of(card_file);
  PosixFile cards = PosixFile::OpenExisting(files.card);
  std::optional<PosixFile> marks;
  if (intent.Number("MARK-FILE") != 0) marks = PosixFile::OpenExisting(files.mark);

  // Takes up the shift of one file where the journal says it stands.
  const auto go_on = [&](const PosixFile& file, int record_bytes, const std::string& phase,
                         int32_t end) {
    const JournalState state = journal.state();
    int32_t from = k + 1;
    if (state.phase == phase + "-BLOCK") {
      const std::vector<uint8_t> block =
          journal.Block(static_cast<size_t>(state.b) * record_bytes);
      file.WriteAll(block.data(), block.size(),
                    RecordOffset(static_cast<int32_t>(state.a) - 1, record_bytes));
      from = static_cast<int32_t>(state.a + state.b);
      journal.Advance({phase + "-FROM", from, 0});
    } else if (state.phase == phase + "-FROM") {
      from = static_cast<int32_t>(state.a);
    }
    ShiftRecordsDown(file, record_bytes, from, end,
                     JournalledShift(journal, phase, kJournalStepBytes));
  };
  if (journal.state().phase.starts_with("CARDS-")) {
    go_on(cards, kSlotBytes, "CARDS", last);
    journal.Advance({"MARKS-FROM", k + 1, 0});
  }
  if (journal.state().phase.starts_with("MARKS-")) {
    if (marks) go_on(*marks, kMarkRecordBytes, "MARKS", mark_last);
    journal.Advance({"COUNT", last - 1, 0});
  }
  if (journal.state().phase != "COUNT") throw RunTimeError(106, "journal: unknown step");
  WriteLastIndex(card_file, last - 1);
  EmptyOldLastRecords(cards, marks, last);
  cards.Close();
  if (marks) marks->Close();
}

namespace {

// Zeroes mark records from .. wanted - 1, block by block, noting each block's end in the journal.
// set_before, when given, collects the records that were not 0, so that a failure can put them
// back. Each block is read before it is overwritten; a block of zeros already is not written.
void ZeroMarkRecords(const PosixFile& marks, int64_t from, int64_t wanted, int step_bytes,
                     Journal& journal, std::vector<std::pair<int32_t, int16_t>>* set_before) {
  const int64_t per_block = std::max(1, step_bytes / kMarkRecordBytes);
  // Read in small pieces into one buffer that stays mapped: fresh pages for every block of a
  // 25 MiB file would cost more than the reading.
  constexpr int32_t kMarksPerRead = 512;
  std::vector<uint8_t> piece(static_cast<size_t>(kMarksPerRead) * kMarkRecordBytes);
  const std::vector<uint8_t> unmarked(static_cast<size_t>(per_block) * kMarkRecordBytes);
  for (int64_t first = from; first < wanted;) {
    const int64_t count = std::min<int64_t>(per_block, wanted - first);
    bool zeros_already = true;
    for (int64_t at_record = first; at_record < first + count; at_record += kMarksPerRead) {
      const size_t bytes =
          static_cast<size_t>(std::min<int64_t>(kMarksPerRead, first + count - at_record)) *
          kMarkRecordBytes;
      const size_t got = marks.ReadUpTo(piece.data(), bytes, at_record * kMarkRecordBytes);
      if (set_before != nullptr) {
        for (size_t at = 0; at + kMarkRecordBytes <= got; at += kMarkRecordBytes) {
          const int16_t word = DecodeMarkWord(piece.data() + at);
          if (word != kUnmarked) {
            set_before->emplace_back(static_cast<int32_t>(at_record + at / kMarkRecordBytes),
                                     word);
          }
        }
      }
      zeros_already = zeros_already && got == bytes &&
                      std::memcmp(piece.data(), unmarked.data(), bytes) == 0;
    }
    if (!zeros_already) {
      marks.WriteAll(unmarked.data(), static_cast<size_t>(count) * kMarkRecordBytes,
                     first * kMarkRecordBytes);
    }
    first += count;
    journal.Advance({"FROM", first, 0});
  }
}

}  // namespace

// The mark file is overwritten in place and cut to length at the end, rather than truncated
// first: a kill midway must not leave cards without their mark records, and the journal lets
// the next program finish what a kill cut short. The words that were not 0 are kept, so that a
// failed write can put them back: the marks are as before or all gone.
void UnmarkAllRecords(const std::string& card_file, int step_bytes) {
  const int32_t last_index = ReadLastIndex(card_file);
  const std::string name = CatalogueFiles::Of(card_file).mark;
  const bool existed = FileExists(name);
  Journal journal = Journal::Begin(card_file, JournalIntent("UNMARK-ALL").Add("LAST", last_index),
                                   {"FROM", 0, 0});
  PosixFile marks = PosixFile::OpenOrCreate(name);
  struct stat info {};
  const int64_t original_bytes = ::fstat(marks.fd(), &info) == 0 ? info.st_size : 0;
  const int64_t wanted = int64_t{last_index} + 1;
  std::vector<std::pair<int32_t, int16_t>> set_before;  // record, its word
  RollBack roll_back;
  roll_back.Add([&] {
    for (const auto& [k, word] : set_before) {
      uint8_t record[kMarkRecordBytes];
      EncodeMarkRecord(word, record);
      marks.WriteAll(record, kMarkRecordBytes, RecordOffset(k, kMarkRecordBytes));
    }
    marks.Truncate(original_bytes);
    if (!existed) ::unlink(marks.name().c_str());
  });
  ZeroMarkRecords(marks, 0, wanted, step_bytes, journal, &set_before);
  roll_back.Commit();
  // Cut after the last card: from here on the marks are all gone, whatever fails.
  journal.Advance({"CUT", wanted, 0});
  marks.Truncate(wanted * kMarkRecordBytes);
  marks.Close();
  journal.Finish();
}

void CompleteUnmarkAll(const std::string& card_file, Journal& journal) {
  const int64_t wanted = journal.intent().Number("LAST") + 1;
  PosixFile marks = PosixFile::OpenOrCreate(CatalogueFiles::Of(card_file).mark);
  if (journal.state().phase == "FROM") {
    ZeroMarkRecords(marks, journal.state().a, wanted, kJournalStepBytes, journal, nullptr);
    journal.Advance({"CUT", wanted, 0});
  }
  marks.Truncate(wanted * kMarkRecordBytes);
  marks.Close();
}

namespace {

std::string FieldList(std::span<const CardField> fields) {
  std::string list;
  for (const CardField field : fields) {
    if (!list.empty()) list += ',';
    list += std::to_string(static_cast<int>(field));
  }
  return list;
}

std::vector<CardField> FieldsOfList(const std::string& list) {
  std::vector<CardField> fields;
  size_t at = 0;
  while (at < list.size()) {
    const size_t comma = std::min(list.find(',', at), list.size());
    const int field = std::atoi(list.substr(at, comma - at).c_str());
    if (field < 0 || field >= kFieldCount) throw RunTimeError(106, "journal: no field");
    fields.push_back(static_cast<CardField>(field));
    at = comma + 1;
  }
  return fields;
}

// Marks the hits of cards first .. last_index. The marks of each step of cards are written
// before the journal moves past them, so the journal never names a card whose mark may be
// missing; marking again what is marked changes nothing, so the next program may go on from
// the step the journal names.
void MarkHitsFrom(const std::string& card_file, std::span<const CardField> fields,
                  std::string_view word, int32_t first, int32_t last_index, int step_bytes,
                  MarkUpdater& marks, Journal& journal) {
  const int64_t step_cards = std::max(1, step_bytes / kMarkRecordBytes);
  CardFileScanner cards(card_file);
  WordScan scan(cards, fields, word, last_index, first);
  int64_t boundary = first + step_cards;
  while (const std::optional<FieldHit> hit = scan.Next()) {
    while (hit->card >= boundary) {
      marks.WritePending();
      journal.Advance({"FROM", boundary, 0});
      boundary += step_cards;
    }
    marks.SetMark(hit->card, kMarked);
  }
  cards.Close();
  marks.Finish();
}

}  // namespace

// Marking adds marks and changes no card, so a kill midway is completed by marking on from the
// step the journal names (undoing it would need every earlier mark kept). A failure on the way
// puts back the marks set so far: the marks are as before or all set.
void MarkCardsWithWord(const std::string& card_file, std::span<const CardField> fields,
                       std::string_view word, int32_t last_index, int step_bytes) {
  const std::string name = CatalogueFiles::Of(card_file).mark;
  const bool existed = FileExists(name);
  Journal journal = Journal::Begin(card_file,
                                   JournalIntent("MARK-BY-WORD")
                                       .Add("LAST", last_index)
                                       .Add("FIELDS", FieldList(fields))
                                       .Add("WORD", word),
                                   {"FROM", 0, 0});
  MarkUpdater marks(card_file, /*create_when_missing=*/true);
  RollBack roll_back;
  roll_back.Add([&] {
    marks.Restore();
    if (!existed) ::unlink(ResolveFileName(name).c_str());
  });
  MarkHitsFrom(card_file, fields, word, 0, last_index, step_bytes, marks, journal);
  roll_back.Commit();
  journal.Finish();
}

void CompleteMarkByWord(const std::string& card_file, Journal& journal) {
  const JournalIntent& intent = journal.intent();
  const std::vector<CardField> fields = FieldsOfList(intent.Bytes("FIELDS"));
  const std::string word = intent.Bytes("WORD");
  const auto last_index = static_cast<int32_t>(intent.Number("LAST"));
  MarkUpdater marks(card_file, /*create_when_missing=*/true);
  const auto first = static_cast<int32_t>(std::min<int64_t>(journal.state().a, last_index + 1));
  MarkHitsFrom(card_file, fields, word, first, last_index, kJournalStepBytes, marks, journal);
}

namespace {

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A hidden file beside `beside`, with the mode the file of that name has or a new one would get,
// claimed for as long as `claim` lives; empty when the directory takes no new file.
std::string HiddenFileBeside(const std::string& beside, FileClaim& claim) {
  std::string name;
  std::optional<PosixFile> file = CreateHiddenFile(beside, claim, name);
  if (!file) return "";
  struct stat old {};
  const mode_t mode = ::stat(beside.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  ::fchmod(file->fd(), mode);
  return name;
}

void Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno(errno, "rename " + from);
}

// Writes the marked cards into `cards_out` and as many marks of 1 into `marks_out`.
int32_t WriteMarkedCards(const std::string& card_file, const std::string& cards_out,
                         const std::string& marks_out) {
  const int32_t last_index = ReadLastIndex(card_file);
  MarkFileScanner marks(card_file);
  CardFileScanner cards(card_file);
  RecordFileWriter copies(cards_out, kSlotBytes);
  for (int32_t i = 0; i <= last_index; ++i) {
    if (marks.Marked(i)) copies.AddRecord(cards.Slot(i));
  }
  const int32_t copied = copies.records_written();
  marks.Close();
  cards.Close();
  copies.Finish();
  RecordFileWriter new_marks(marks_out, kMarkRecordBytes);
  for (int32_t j = 0; j < copied; ++j) new_marks.AddMark(1);
  new_marks.Finish();
  return copied;
}

// For a directory that takes no new files: the target's files are written in place. An
// overwritten target is an empty catalogue until its last file is written: a crash midway must
// not leave an old count naming cards that are no longer there.
int32_t ExportInPlace(const std::string& card_file, const std::string& target) {
  const CatalogueFiles files = CatalogueFiles::Of(target);
  if (FileExists(files.count)) WriteLastIndex(target, -1);
  const int32_t copied = WriteMarkedCards(card_file, target, files.mark);
  WriteLastIndex(target, copied - 1);
  return copied;
}

}  // namespace

// Order of writes: the new card and mark files are written completely as hidden files beside
// the target, and the new count beside its count file; a failure there changes nothing. Then the
// journal names them all (beside the target); an existing count file becomes -1, the old card
// and mark files are moved aside, the new ones renamed into place, and the count renamed in
// last; the old files are removed after that, and the journal last. A kill from the journal on
// is completed by the next program that locks the target. A failed step puts back what the
// steps before it did: the target is as before, and a new target leaves no file.
int32_t ExportMarkedCards(const std::string& card_file, const std::string& target) {
  const CatalogueFiles files = CatalogueFiles::Of(target);
  std::string names[] = {ResolveFileName(files.card), ResolveFileName(files.mark),
                         ResolveFileName(files.count)};
  bool in_place = false;
  for (std::string& name : names) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) continue;
    // What an open for writing would refuse (a FIFO, a device, a directory) stays refused.
    if (!S_ISREG(st.st_mode)) ThrowErrno(EACCES, "open " + name);
    // Through a symbolic link the file it points to is replaced, and the link stays; a file
    // with more names or of another owner stays that one file, written in place.
    if (char* real = ::realpath(name.c_str(), nullptr)) {
      name = real;
      ::free(real);
    }
    in_place = in_place || st.st_nlink > 1 || st.st_uid != ::geteuid();
  }
  // Hidden files stay claimed until the export is complete.
  FileClaim claims[4];
  const std::string new_cards = in_place ? "" : HiddenFileBeside(names[0], claims[0]);
  if (new_cards.empty()) return ExportInPlace(card_file, target);
  RollBack undo;
  undo.Add([new_cards] { ::unlink(new_cards.c_str()); });
  const std::string new_marks = HiddenFileBeside(names[1], claims[1]);
  if (new_marks.empty()) ThrowErrno(errno, "create beside " + names[1]);
  undo.Add([new_marks] { ::unlink(new_marks.c_str()); });

  const int32_t copied = WriteMarkedCards(card_file, new_cards, new_marks);
  PreparedReplacement count(names[2], std::to_string(copied - 1) + "\r\n", /*durable=*/false);
  // The names the old files move to, made before the journal so that it can name them.
  std::string asides[2];
  for (int i = 0; i < 2; ++i) {
    if (!FileExists(names[i])) continue;
    asides[i] = HiddenFileBeside(names[i], claims[2 + i]);
    if (asides[i].empty()) ThrowErrno(errno, "create beside " + names[i]);
    undo.Add([aside = asides[i]] { ::unlink(aside.c_str()); });
  }
  Journal journal = Journal::Begin(target,
                                   JournalIntent("EXPORT")
                                       .Add("CARD-FILE", names[0])
                                       .Add("MARK-FILE", names[1])
                                       .Add("COUNT-FILE", names[2])
                                       .Add("NEW-CARD-FILE", new_cards)
                                       .Add("NEW-MARK-FILE", new_marks)
                                       .Add("OLD-CARD-FILE", asides[0])
                                       .Add("OLD-MARK-FILE", asides[1])
                                       .Add("LAST", copied - 1),
                                   {"SWITCH", 0, 0});

  if (FileExists(names[2])) {
    std::string old_count(64, '\0');
    {
      const PosixFile file = PosixFile::OpenExisting(names[2], O_RDONLY);
      old_count.resize(file.ReadUpTo(old_count.data(), old_count.size(), 0));
      if (old_count.size() == 64) old_count.clear();  // not a count file: nothing to restore
    }
    WriteLastIndex(target, -1);
    if (!old_count.empty()) {
      undo.Add([name = names[2], old_count] { ReplaceFile(name, old_count, true); });
    }
  }
  const std::string* new_files[] = {&new_cards, &new_marks};
  for (int i = 0; i < 2; ++i) {
    if (!asides[i].empty()) {
      Rename(names[i], asides[i]);
      undo.Add([aside = asides[i], name = names[i]] { Rename(aside, name); });
    }
    Rename(*new_files[i], names[i]);
    undo.Add([name = names[i]] { ::unlink(name.c_str()); });
  }
  undo.CommitWith(count);
  for (const std::string& aside : asides) {
    if (!aside.empty() && ::unlink(aside.c_str()) != 0) ThrowErrno(errno, "delete " + aside);
  }
  journal.Finish();
  return copied;
}

// The new files were complete before the journal was written: they are put in place, whatever
// the kill left, and the old ones removed.
void CompleteExport(Journal& journal) {
  const JournalIntent& intent = journal.intent();
  const std::string names[] = {intent.Bytes("CARD-FILE"), intent.Bytes("MARK-FILE")};
  const std::string new_files[] = {intent.Bytes("NEW-CARD-FILE"), intent.Bytes("NEW-MARK-FILE")};
  for (int i = 0; i < 2; ++i) {
    struct stat st {};
    if (::lstat(new_files[i].c_str(), &st) == 0) Rename(new_files[i], names[i]);
  }
  ReplaceFile(intent.Bytes("COUNT-FILE"), std::to_string(intent.Number("LAST")) + "\r\n",
              /*durable=*/true);
  for (const char* key : {"OLD-CARD-FILE", "OLD-MARK-FILE"}) {
    const std::string aside = intent.Bytes(key);
    if (!aside.empty() && ::unlink(aside.c_str()) != 0 && errno != ENOENT) {
      ThrowErrno(errno, "delete " + aside);
    }
  }
}

}  // namespace bukiva
