/*
 * Owns a file descriptor and turns failed system calls into RunTimeError codes, or into an empty
 * result for the Try functions. Opening by name goes through OpenRegular, while the two functions
 * that must make a new file call the system directly. Reads and writes pass their own offset, so
 * no file position is shared between calls. An fd_ of -1 means nothing is owned, which moving,
 * closing and destroying rely on.
 */
#include "files/posix_file.hh"

#include <stdlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "files/catalogue_files.hh"
#include "files/run_time_error.hh"

namespace bukiva {
namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

// c_str() ends at the first NUL, so a name of "a", NUL, "b" would open the file "a" instead.
bool HasNul(const std::string& name) { return name.find('\0') != std::string::npos; }

// Opens without blocking (a FIFO would wait for a writer) and keeps only regular files: a
// FIFO, device or directory named like a catalogue file would hang a read or swallow a write.
// Returns -1 with errno set otherwise.
int OpenRegular(const std::string& name, int flags) {
  const int fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, kNewFileMode);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // fstat may have succeeded and close may change errno, so it is set here; ThrowErrno then
    // reports code 5 for a directory or device.
    errno = EACCES;
    return -1;
  }
  // Only the status flags count for F_SETFL; the others of `flags` are ignored there.
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

PosixFile PosixFile::Open(const std::string& name, int flags) {
  if (name.empty() || HasNul(name)) throw RunTimeError(2, "no such file: " + name);
  const int fd = OpenRegular(name, flags);
  if (fd < 0) ThrowErrno(errno, "open " + name);
  return PosixFile(fd, name);
}

PosixFile PosixFile::OpenExisting(const std::string& name, int flags) {
  // The name as given first: the usual case needs no look-up in the directory.
  if (!name.empty() && !HasNul(name)) {
    // A failure of any kind falls through to the resolved name, and the error thrown comes from
    // that second attempt.
    const int fd = OpenRegular(name, flags);
    if (fd >= 0) return PosixFile(fd, name);
  }
  return Open(ResolveFileName(name), flags);
}

std::optional<PosixFile> PosixFile::TryOpenExisting(const std::string& name, int flags) {
  if (name.empty() || HasNul(name)) return std::nullopt;
  if (const int fd = OpenRegular(name, flags); fd >= 0) return PosixFile(fd, name);
  const std::string resolved = ResolveFileName(name);
  const int fd = OpenRegular(resolved, flags);
  if (fd < 0) return std::nullopt;
  return PosixFile(fd, resolved);
}

std::optional<PosixFile> PosixFile::TryCreateUnique(std::string& pattern) {
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return PosixFile(fd, pattern);
}

std::optional<PosixFile> PosixFile::TryCreateNew(const std::string& name) {
  if (name.empty() || HasNul(name)) {
    // No system call has run at this point, so errno is set by hand for callers that read it.
    errno = ENOENT;
    return std::nullopt;
  }
  // O_EXCL makes the existence check and the creation one step: an existing file fails with EEXIST
  // and keeps its contents.
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (fd < 0) return std::nullopt;
  return PosixFile(fd, name);
}

PosixFile PosixFile::Create(const std::string& name) {
  return Open(ResolveFileName(name), O_RDWR | O_CREAT | O_TRUNC);
}

PosixFile PosixFile::OpenOrCreate(const std::string& name) {
  return Open(ResolveFileName(name), O_RDWR | O_CREAT);
}

PosixFile::PosixFile(PosixFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)) {}

PosixFile& PosixFile::operator=(PosixFile&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed first, or it would leak when the other one takes its
    // place.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
  }
  return *this;
}

PosixFile::~PosixFile() {
  if (fd_ >= 0) ::close(fd_);
}

size_t PosixFile::ReadUpTo(void* buffer, size_t size, int64_t offset) const {
  auto* bytes = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd_, bytes + done, size - done, offset + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A read that fails is a read error, whatever the cause.
      throw RunTimeError(errno == ENOMEM ? 203 : 100, "read " + name_);
    }
    // End of file is no error here: asking for 4096 bytes of a 100-byte file reads 100, then 0,
    // and returns 100.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

void PosixFile::ReadExactly(void* buffer, size_t size, int64_t offset) const {
  if (ReadUpTo(buffer, size, offset) != size) throw RunTimeError(100, "short read " + name_);
}

void PosixFile::WriteAll(const void* buffer, size_t size, int64_t offset) const {
  const auto* bytes = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd_, bytes + done, size - done, offset + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw RunTimeError(errno == ENOMEM ? 203 : 101, "write " + name_);
    }
    // Without progress the loop would never end, so a write of zero bytes counts as failed.
    if (n == 0) throw RunTimeError(101, "write " + name_);
    done += static_cast<size_t>(n);
  }
}

void PosixFile::Sync() const {
  if (::fsync(fd_) != 0) throw RunTimeError(101, "fsync " + name_);
}

void PosixFile::Truncate(int64_t length) const {
  while (::ftruncate(fd_, length) != 0) {
    // EINVAL is passed on as EIO so that it gives 101, a failed write, rather than 12.
    if (errno != EINTR) ThrowErrno(errno == EINVAL ? EIO : errno, "truncate " + name_);
  }
}

void PosixFile::Close() {
  // fd_ is cleared before closing, so the destructor cannot close the same number again even when
  // this throws.
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) throw RunTimeError(101, "close " + name_);
}

int64_t RecordOffset(int32_t k, int record_bytes) {
  if (k < 0) throw RunTimeError(201, "negative record index");
  // Widening before the multiplication keeps large files in range: record 50,000,000 of 100 bytes
  // starts at 5,000,000,000, beyond 32 bits.
  return static_cast<int64_t>(k) * record_bytes;
}

}  // namespace bukiva
