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

#include "files/file_replace.hh"
#include "files/posix_file.hh"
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

std::string CompanionName(std::string_view catalogue_name, std::string_view extension) {
  // Only the file's own name counts: a directory above it may have a "." in its name.
  const size_t slash = catalogue_name.rfind('/');
  const size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = catalogue_name.find('.', name_start);
  if (dot == std::string_view::npos) {
    return std::string(catalogue_name.substr(0, name_start)) + std::string(extension);
  }
  return std::string(catalogue_name.substr(0, dot + 1)) + std::string(extension);
}

int32_t ReadLastIndex(const std::string& catalogue_name) {
  const PosixFile file = PosixFile::OpenExisting(CompanionName(catalogue_name, "TAG"), O_RDONLY);
  return CountFileParser(file).ReadNumber();
}

void WriteLastIndex(const std::string& catalogue_name, int32_t last_index) {
  ReplaceFile(CompanionName(catalogue_name, "TAG"), std::to_string(last_index) + "\r\n",
              /*durable=*/true);
}

// Reads open for reading only: a write-protected catalogue can still be shown.
CardRecord ReadCard(const std::string& catalogue_name, int32_t k) {
  const PosixFile file = PosixFile::OpenExisting(catalogue_name, O_RDONLY);
  uint8_t slot[kSlotBytes];
  file.ReadExactly(slot, kSlotBytes, RecordOffset(k, kSlotBytes));
  return DecodeCard(slot);
}

void WriteCard(const std::string& catalogue_name, int32_t k, const CardRecord& card) {
  PosixFile file = PosixFile::OpenExisting(catalogue_name);
  uint8_t slot[kSlotBytes];
  EncodeCard(card, slot);
  file.WriteAll(slot, kSlotBytes, RecordOffset(k, kSlotBytes));
  file.Close();
}

int16_t ReadMark(const std::string& catalogue_name, int32_t k) {
  const PosixFile file = PosixFile::OpenExisting(CompanionName(catalogue_name, "MAR"), O_RDONLY);
  uint8_t record[kMarkRecordBytes];
  file.ReadExactly(record, kMarkRecordBytes, RecordOffset(k, kMarkRecordBytes));
  return static_cast<int16_t>(record[0] | (record[1] << 8));
}

namespace {

void WriteMarkRecord(PosixFile& file, int32_t k, int16_t value) {
  uint8_t record[kMarkRecordBytes] = {};
  const auto word = static_cast<uint16_t>(value);
  record[0] = static_cast<uint8_t>(word & 0xFF);
  record[1] = static_cast<uint8_t>(word >> 8);
  file.WriteAll(record, kMarkRecordBytes, RecordOffset(k, kMarkRecordBytes));
  file.Close();
}

}  // namespace

void WriteMark(const std::string& catalogue_name, int32_t k, int16_t value) {
  PosixFile file = PosixFile::OpenExisting(CompanionName(catalogue_name, "MAR"));
  WriteMarkRecord(file, k, value);
}

void CreateCardFileWhenMissing(const std::string& card_file) {
  if (!FileExists(card_file)) PosixFile::OpenOrCreate(card_file).Close();
}

int32_t AppendCardRecord(const std::string& catalogue_name, const CardRecord& card) {
  const int32_t n = ReadLastIndex(catalogue_name);
  if (n == std::numeric_limits<int32_t>::max()) throw RunTimeError(201, "card index overflow");
  const int32_t k = n + 1;
  // Files this append brings into being go again when it fails: a catalogue whose first card
  // could not be stored stays as it was.
  const std::string mark_file = CompanionName(catalogue_name, "MAR");
  const bool new_cards = n == -1 && !FileExists(catalogue_name);
  const bool new_marks = !FileExists(mark_file);
  try {
    {
      PosixFile file =
          n == -1 ? PosixFile::Create(catalogue_name) : PosixFile::OpenExisting(catalogue_name);
      uint8_t slot[kSlotBytes];
      EncodeCard(card, slot);
      file.WriteAll(slot, kSlotBytes, RecordOffset(k, kSlotBytes));
      file.Close();
    }
    // The mark goes before the count: a crash in between must not leave a card without its
    // mark record, which every display of that card reads.
    PosixFile marks = PosixFile::OpenOrCreate(mark_file);
    WriteMarkRecord(marks, k, 0);
    WriteLastIndex(catalogue_name, k);
  } catch (...) {
    try {
      if (ReadLastIndex(catalogue_name) != k) {
        if (new_cards) ::unlink(ResolveFileName(catalogue_name).c_str());
        if (new_marks) ::unlink(ResolveFileName(mark_file).c_str());
      }
    } catch (...) {
      // The first failure is the one reported.
    }
    throw;
  }
  return k;
}

uint64_t FreeBytesOfCurrentDrive() {
  struct statvfs fs;
  if (::statvfs(".", &fs) != 0) ThrowErrno(errno, "statvfs .");
  // Free blocks of a read-only file system take no card.
  if ((fs.f_flag & ST_RDONLY) != 0) return 0;
  return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
}

}  // namespace bukiva
