#include "files/catalogue_files.hh"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "files/file_replace.hh"
#include "files/interrupted_writes.hh"
#include "files/journal.hh"
#include "files/mark_record.hh"
#include "files/posix_file.hh"
#include "files/roll_back.hh"
#include "files/run_time_error.hh"

namespace bukiva {
namespace {

bool IsBlankOrLineEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads the count file's first number: blanks and line ends first, then a sign and digits.
class CountFileParser {
 public:
  explicit CountFileParser(const PosixFile& file) : file_(file) {}

  int32_t ReadNumber() {
    int c = Next();
    while (c >= 0 && IsBlankOrLineEnd(static_cast<char>(c))) c = Next();
    bool negative = false;
    if (c == '-' || c == '+') {
      negative = c == '-';
      c = Next();
    }
    int64_t value = 0;
    int digits = 0;
    for (; c >= '0' && c <= '9'; c = Next(), ++digits) {
      value = value * 10 + (c - '0');
      if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) Invalid();
    }
    // The number must end at a blank, a line end or the end of the file.
    if (digits == 0 || (c >= 0 && !IsBlankOrLineEnd(static_cast<char>(c)))) Invalid();
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) Invalid();
    return static_cast<int32_t>(value);
  }

 private:
  [[noreturn]] void Invalid() const {
    throw RunTimeError(106, "count file " + file_.name() + " holds no number");
  }
  int Next() {
    if (pos_ == size_) {
      size_ = file_.ReadUpTo(buffer_, sizeof buffer_, offset_);
      offset_ += static_cast<int64_t>(size_);
      pos_ = 0;
      if (size_ == 0) return -1;
    }
    return static_cast<unsigned char>(buffer_[pos_++]);
  }

  const PosixFile& file_;
  char buffer_[512];
  size_t pos_ = 0;
  size_t size_ = 0;
  int64_t offset_ = 0;
};

}  // namespace

std::string CompanionName(std::string_view card_file, std::string_view extension) {
  // Only the file's own name counts: a directory above it may have a "." in its name.
  const size_t slash = card_file.rfind('/');
  const size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = card_file.find('.', name_start);
  if (dot == std::string_view::npos) {
    return std::string(card_file.substr(0, name_start)) + std::string(extension);
  }
  return std::string(card_file.substr(0, dot + 1)) + std::string(extension);
}

int32_t ReadLastIndex(const std::string& card_file) {
  const PosixFile file = PosixFile::OpenExisting(CatalogueFiles::Of(card_file).count, O_RDONLY);
  return CountFileParser(file).ReadNumber();
}

void WriteLastIndex(const std::string& card_file, int32_t last_index) {
  ReplaceFile(CatalogueFiles::Of(card_file).count, std::to_string(last_index) + "\r\n",
              /*durable=*/true);
}

// Reads open for reading only: a write-protected catalogue can still be shown.
CardRecord ReadCard(const std::string& card_file, int32_t k) {
  const PosixFile file = PosixFile::OpenExisting(card_file, O_RDONLY);
  uint8_t slot[kSlotBytes];
  file.ReadExactly(slot, kSlotBytes, RecordOffset(k, kSlotBytes));
  return DecodeCard(slot);
}

void WriteCard(const std::string& card_file, int32_t k, const CardRecord& card) {
  PosixFile file = PosixFile::OpenExisting(card_file);
  uint8_t slot[kSlotBytes];
  EncodeCard(card, slot);
  file.WriteAll(slot, kSlotBytes, RecordOffset(k, kSlotBytes));
  file.Close();
}

int16_t ReadMark(const std::string& card_file, int32_t k) {
  const PosixFile file = PosixFile::OpenExisting(CatalogueFiles::Of(card_file).mark, O_RDONLY);
  uint8_t record[kMarkRecordBytes];
  file.ReadExactly(record, kMarkRecordBytes, RecordOffset(k, kMarkRecordBytes));
  return DecodeMarkWord(record);
}

namespace {

void WriteMarkRecord(PosixFile& file, int32_t k, int16_t value) {
  uint8_t record[kMarkRecordBytes];
  EncodeMarkRecord(value, record);
  file.WriteAll(record, kMarkRecordBytes, RecordOffset(k, kMarkRecordBytes));
  file.Close();
}

}  // namespace

void WriteMark(const std::string& card_file, int32_t k, int16_t value) {
  PosixFile file = PosixFile::OpenExisting(CatalogueFiles::Of(card_file).mark);
  WriteMarkRecord(file, k, value);
}

bool CreateCardFileWhenMissing(const std::string& card_file) {
  if (FileExists(card_file)) return false;
  // O_EXCL: of two programs creating the catalogue at once, only one removes it again when
  // its first card cannot be stored.
  const int fd = ::open(card_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) return false;
  if (fd < 0) ThrowErrno(errno, "create " + card_file);
  ::close(fd);
  return true;
}

bool CreateMarkFileWhenMissing(const std::string& card_file) {
  const std::string name = CatalogueFiles::Of(card_file).mark;
  if (FileExists(name)) return false;
  PosixFile::Create(name).Close();
  return true;
}

int64_t SizeOfFile(const std::string& name) {
  struct stat st;
  if (name.empty() || ::stat(ResolveFileName(name).c_str(), &st) != 0) return -1;
  return st.st_size;
}

void RemoveFile(const std::string& name) {
  if (::unlink(ResolveFileName(name).c_str()) != 0 && errno != ENOENT) {
    ThrowErrno(errno, "delete " + name);
  }
}

namespace {

// Slot n + 1, its mark record 0, then the count n + 1. When n is -1 the card file is created
// anew, as for a new catalogue's first card.
void WriteAppendedCard(const CatalogueFiles& files, int32_t n, const uint8_t* slot) {
  {
    PosixFile file = n == -1 ? PosixFile::Create(files.card) : PosixFile::OpenExisting(files.card);
    file.WriteAll(slot, kSlotBytes, RecordOffset(n + 1, kSlotBytes));
    file.Close();
  }
  // The mark goes before the count: a crash in between must not leave a card without its
  // mark record, which every display of that card reads.
  PosixFile marks = PosixFile::OpenOrCreate(files.mark);
  WriteMarkRecord(marks, n + 1, kUnmarked);
}

}  // namespace

// The card goes into the journal first, so that a kill from there on is completed by the next
// program; a failure undoes what was written.
int32_t AppendCardRecord(const std::string& card_file, const CardRecord& card) {
  const CatalogueFiles files = CatalogueFiles::Of(card_file);
  const int32_t n = ReadLastIndex(card_file);
  if (n == std::numeric_limits<int32_t>::max()) throw RunTimeError(201, "card index overflow");
  const int32_t k = n + 1;
  uint8_t slot[kSlotBytes];
  EncodeCard(card, slot);
  Journal journal = Journal::Begin(card_file, JournalIntent("APPEND-CARD").Add("LAST", n),
                                   {"WRITE", k, 0}, slot);
  // Files this append brings into being go again when it fails: a catalogue whose first card
  // could not be stored stays as it was.
  RollBack roll_back;
  if (n == -1 && !FileExists(files.card)) {
    roll_back.Add([&files] { RemoveFile(files.card); });
  }
  if (!FileExists(files.mark)) roll_back.Add([&files] { RemoveFile(files.mark); });
  WriteAppendedCard(files, n, slot);
  PreparedReplacement count(files.count, std::to_string(k) + "\r\n", /*durable=*/true);
  roll_back.CommitWith(count);
  journal.Finish();
  return k;
}

// The card is in the journal: it is written unless the count already names it.
void CompleteAppendCard(const std::string& card_file, Journal& journal) {
  const auto n = static_cast<int32_t>(journal.intent().Number("LAST"));
  if (ReadLastIndex(card_file) != n) return;
  const std::vector<uint8_t> slot = journal.Block(kSlotBytes);
  WriteAppendedCard(CatalogueFiles::Of(card_file), n, slot.data());
  WriteLastIndex(card_file, n + 1);
}

uint64_t FreeBytesOfCurrentDrive() {
  struct statvfs fs;
  if (::statvfs(".", &fs) != 0) ThrowErrno(errno, "statvfs .");
  // Free blocks of a read-only file system take no card.
  if ((fs.f_flag & ST_RDONLY) != 0) return 0;
  return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
}

}  // namespace bukiva
