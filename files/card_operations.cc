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

constexpr int32_t kMarksPerBlock = 8192;  // 1 MiB of mark records

}  // namespace

int32_t DuplicateCardRecord(const std::string& card_file, int32_t k) {
  const int32_t n = ReadLastIndex(card_file);
  // The copy and its mark are written before the count, so a failure in between leaves the
  // count naming only cards that exist.
  WriteCard(card_file, n + 1, ReadCard(card_file, k));
  WriteMark(card_file, n + 1, kUnmarked);
  WriteLastIndex(card_file, n + 1);
  return n + 1;
}

// Order of writes: the new count is written beside the count file first; cards k + 1 .. last
// move one place down, then their marks (so that mark k still describes card k); the count is
// renamed into place; only then are slot and mark record `last` emptied. A kill before the count
// leaves the last card twice, never a card lost or an empty card inside the catalogue. A failed
// write before the count puts every card and mark back where it was: the catalogue is as before.
void DeleteCardRecord(const std::string& card_file, int32_t k, int32_t last) {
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

  RollBack roll_back;
  ShiftRecordsDownOrRestore(cards, kSlotBytes, k + 1, last, removed_slot);
  roll_back.Add([&] { UndoShiftRecordsDown(cards, kSlotBytes, k + 1, last, removed_slot); });
  if (marks) {
    ShiftRecordsDownOrRestore(*marks, kMarkRecordBytes, k + 1, mark_last, removed_mark);
    roll_back.Add(
        [&] { UndoShiftRecordsDown(*marks, kMarkRecordBytes, k + 1, mark_last, removed_mark); });
  }
  roll_back.CommitWith(count);

  uint8_t slot[kSlotBytes];
  EncodeCard(CardRecord{}, slot);
  cards.WriteAll(slot, kSlotBytes, RecordOffset(last, kSlotBytes));
  cards.Close();
  if (marks) {
    uint8_t unmarked[kMarkRecordBytes];
    EncodeMarkRecord(kUnmarked, unmarked);
    marks->WriteAll(unmarked, kMarkRecordBytes, RecordOffset(last, kMarkRecordBytes));
    marks->Close();
  }
}

// The mark file is overwritten in place and cut to length at the end, rather than truncated
// first: a kill midway must not leave cards without their mark records. Each block is read
// before it is overwritten, and the words that were not 0 are kept, so that a failed write can
// put them back: the marks are as before or all gone. A block of zeros already is not written.
void UnmarkAllRecords(const std::string& card_file) {
  const int32_t last_index = ReadLastIndex(card_file);
  const std::string name = CatalogueFiles::Of(card_file).mark;
  const bool existed = FileExists(name);
  PosixFile marks = PosixFile::OpenOrCreate(name);
  struct stat info {};
  const int64_t original_bytes = ::fstat(marks.fd(), &info) == 0 ? info.st_size : 0;
  const int64_t wanted = int64_t{last_index} + 1;
  // Read in small pieces into one buffer that stays mapped: fresh pages for every block of a
  // 25 MiB file would cost more than the reading.
  constexpr int32_t kMarksPerRead = 512;
  std::vector<uint8_t> piece(static_cast<size_t>(kMarksPerRead) * kMarkRecordBytes);
  const std::vector<uint8_t> unmarked(static_cast<size_t>(kMarksPerBlock) * kMarkRecordBytes);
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
  for (int64_t first = 0; first < wanted;) {
    const int64_t count = std::min<int64_t>(kMarksPerBlock, wanted - first);
    bool zeros_already = true;
    for (int64_t from = first; from < first + count; from += kMarksPerRead) {
      const size_t bytes =
          static_cast<size_t>(std::min<int64_t>(kMarksPerRead, first + count - from)) *
          kMarkRecordBytes;
      const size_t got = marks.ReadUpTo(piece.data(), bytes, from * kMarkRecordBytes);
      for (size_t at = 0; at + kMarkRecordBytes <= got; at += kMarkRecordBytes) {
        const int16_t word = DecodeMarkWord(piece.data() + at);
        if (word != kUnmarked) set_before.emplace_back(from + at / kMarkRecordBytes, word);
      }
      zeros_already = zeros_already && got == bytes &&
                      std::memcmp(piece.data(), unmarked.data(), bytes) == 0;
    }
    if (!zeros_already) {
      marks.WriteAll(unmarked.data(), static_cast<size_t>(count) * kMarkRecordBytes,
                     first * kMarkRecordBytes);
    }
    first += count;
  }
  roll_back.Commit();
  // Cut after the last card: from here on the marks are all gone, whatever fails.
  marks.Truncate(wanted * kMarkRecordBytes);
  marks.Close();
}

void MarkCardsWithWord(const std::string& card_file, std::span<const CardField> fields,
                       std::string_view word, int32_t last_index) {
  const std::string name = CatalogueFiles::Of(card_file).mark;
  const bool existed = FileExists(name);
  // A failure on the way puts back the marks set so far: the marks are as before or all set.
  MarkUpdater marks(card_file, /*create_when_missing=*/true);
  RollBack roll_back;
  roll_back.Add([&] {
    marks.Restore();
    if (!existed) ::unlink(ResolveFileName(name).c_str());
  });
  CardFileScanner cards(card_file);
  WordScan scan(cards, fields, word, last_index);
  while (const std::optional<FieldHit> hit = scan.Next()) marks.SetMark(hit->card, kMarked);
  cards.Close();
  marks.Finish();
  roll_back.Commit();
}

namespace {

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A hidden file beside `beside`, with the mode the file of that name has or a new one would get;
// empty when the directory takes no new file.
std::string HiddenFileBeside(const std::string& beside) {
  std::string name = DirectoryPart(beside) + ".bukiva-new-XXXXXX";
  std::optional<PosixFile> file = PosixFile::TryCreateUnique(name);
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
// the target, and the new count beside its count file; a failure there changes nothing. Then an
// existing count file becomes -1 (an empty catalogue: a kill from here on must not leave the old
// count naming new cards), the old card and mark files are moved aside, the new ones renamed into
// place, and the count renamed in last; the old files are removed after that. A failed step puts
// back what the steps before it did: the target is as before, and a new target leaves no file.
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
  const std::string new_cards = in_place ? "" : HiddenFileBeside(names[0]);
  if (new_cards.empty()) return ExportInPlace(card_file, target);
  RollBack undo;
  undo.Add([new_cards] { ::unlink(new_cards.c_str()); });
  const std::string new_marks = HiddenFileBeside(names[1]);
  if (new_marks.empty()) ThrowErrno(errno, "create beside " + names[1]);
  undo.Add([new_marks] { ::unlink(new_marks.c_str()); });

  const int32_t copied = WriteMarkedCards(card_file, new_cards, new_marks);
  PreparedReplacement count(names[2], std::to_string(copied - 1) + "\r\n", /*durable=*/false);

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
  std::vector<std::string> old_files;
  const std::string* new_files[] = {&new_cards, &new_marks};
  for (int i = 0; i < 2; ++i) {
    if (FileExists(names[i])) {
      std::string aside = HiddenFileBeside(names[i]);
      if (aside.empty()) ThrowErrno(errno, "create beside " + names[i]);
      undo.Add([aside] { ::unlink(aside.c_str()); });
      Rename(names[i], aside);
      undo.Add([aside, name = names[i]] { Rename(aside, name); });
      old_files.push_back(aside);
    }
    Rename(*new_files[i], names[i]);
    undo.Add([name = names[i]] { ::unlink(name.c_str()); });
  }
  undo.CommitWith(count);
  for (const std::string& aside : old_files) {
    if (::unlink(aside.c_str()) != 0) ThrowErrno(errno, "delete " + aside);
  }
  return copied;
}

}  // namespace bukiva
