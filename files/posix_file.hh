// A file descriptor that closes itself; every failure becomes a RunTimeError.
#pragma once

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace bukiva {

class PosixFile {
 public:
  // Opens an existing file (matched without regard to letter case); a missing one throws 2.
  static PosixFile OpenExisting(const std::string& name, int flags = O_RDWR);
  // Like OpenExisting, but nothing when the file cannot be opened.
  static std::optional<PosixFile> TryOpenExisting(const std::string& name, int flags = O_RDWR);
  // Creates the file anew; an existing file of that name, or of a case variant, is truncated.
  static PosixFile Create(const std::string& name);
  // Opens the existing file, or creates it when there is none.
  static PosixFile OpenOrCreate(const std::string& name);
  // Creates the file under exactly this name; nothing when it exists already or cannot be
  // created, with errno saying why.
  static std::optional<PosixFile> TryCreateNew(const std::string& name);
  // Creates a new file from a mkstemp pattern, whose XXXXXX are replaced in place; nothing
  // when it cannot, with errno saying why.
  static std::optional<PosixFile> TryCreateUnique(std::string& pattern);

  PosixFile(PosixFile&& other) noexcept;
  PosixFile& operator=(PosixFile&& other) noexcept;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;
  ~PosixFile();

  // Reads as many bytes as there are, up to size; returns how many.
  size_t ReadUpTo(void* buffer, size_t size, int64_t offset) const;
  // A file that ends before size bytes throws 100.
  void ReadExactly(void* buffer, size_t size, int64_t offset) const;
  void WriteAll(const void* buffer, size_t size, int64_t offset) const;
  void Sync() const;
  // Cuts (or extends) the file to length bytes.
  void Truncate(int64_t length) const;
  // Closes now and reports a failure (a delayed write error shows up here).
  void Close();

  const std::string& name() const { return name_; }
  int fd() const { return fd_; }

 private:
  PosixFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  static PosixFile Open(const std::string& name, int flags);
  int fd_ = -1;
  std::string name_;
};

// Byte offset of record k of the given size; a negative index is a range error (201).
int64_t RecordOffset(int32_t k, int record_bytes);

}  // namespace bukiva
