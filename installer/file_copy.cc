#include "installer/file_copy.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace bukiva {

namespace {

// Closes on every path out; Close() reports a delayed write error.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Reads up to size bytes, going on after short reads; -1 on an error.
ssize_t ReadUpTo(int fd, char* buffer, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool WriteAll(int fd, const char* buffer, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

CopyOutcome CopyFileInRecords(const std::string& source, const std::string& target) {
  CopyOutcome outcome;
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!in.valid() || ::fstat(in.get(), &info) != 0 || S_ISDIR(info.st_mode)) {
    outcome.ok = true;
    outcome.skipped = true;
    return outcome;
  }
  // Installing into the distribution's own directory must not truncate the files it copies.
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && existing.st_dev == info.st_dev &&
      existing.st_ino == info.st_ino) {
    outcome.ok = true;
    outcome.skipped = true;
    return outcome;
  }
  // The program and the paging script must stay runnable; the umask trims the rest.
  const mode_t mode = (info.st_mode & 0111) != 0 ? 0777 : 0666;
  Fd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
  if (!out.valid()) return outcome;
  const int64_t size = info.st_size;

  std::vector<char> buffer(kCopyRecordBytes * kCopyBufferRecords);
  while (true) {
    const off_t at = static_cast<off_t>(outcome.records * kCopyRecordBytes);
    const ssize_t got = ReadUpTo(in.get(), buffer.data(), buffer.size(), at);
    if (got < 0) return outcome;
    const int64_t whole = got / kCopyRecordBytes;
    if (whole == 0) break;
    if (!WriteAll(out.get(), buffer.data(), static_cast<size_t>(whole * kCopyRecordBytes), at)) {
      return outcome;
    }
    outcome.records += whole;
    ++outcome.passes;
  }

  // A file that ends inside a record: the last bytes on their own.
  const int64_t copied = outcome.records * kCopyRecordBytes;
  if (copied < size) {
    const off_t at = static_cast<off_t>(copied);
    const ssize_t got = ReadUpTo(in.get(), buffer.data(), kCopyRecordBytes, at);
    if (got < 0 || !WriteAll(out.get(), buffer.data(), static_cast<size_t>(got), at)) {
      return outcome;
    }
    outcome.tail_bytes = static_cast<int>(got);
  }
  in.Close();
  outcome.ok = out.Close();
  return outcome;
}

}  // namespace bukiva
