/*
 * Makes temporary files that carry a lock as a sign of use, and clears away those without one.
 * Creation takes a shared lock through a second descriptor kept in the claim; the removal tries
 * for an exclusive lock on a regular file with a matching name and unlinks it only on success. The
 * two can meet on a file just created, so creation checks the link count once it has the lock and
 * starts over with a new name if the file is gone.
 */
#include "files/hidden_file.hh"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "files/file_replace.hh"

namespace bukiva {
namespace {

constexpr size_t kRandomPart = 6;  // the XXXXXX of the pattern

// A length of zero reaches to the end of the file however far it grows, and the F_OFD_ commands
// require the zeroed l_pid.
struct flock WholeFileLock(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

bool IsHiddenFileName(std::string_view name) {
  return name.size() == std::strlen(kHiddenFilePrefix) + kRandomPart &&
         name.starts_with(kHiddenFilePrefix);
}

}  // namespace

FileClaim::FileClaim(FileClaim&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileClaim& FileClaim::operator=(FileClaim&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void FileClaim::Release() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

std::optional<PosixFile> CreateHiddenFile(const std::string& beside, FileClaim& claim,
                                          std::string& name) {
  const std::string pattern = DirectoryPart(beside) + kHiddenFilePrefix + "XXXXXX";
  for (;;) {
    name = pattern;
    std::optional<PosixFile> file = PosixFile::TryCreateUnique(name);
    if (!file) return std::nullopt;
    FileClaim candidate;
    // Locks of this kind belong to the open file description, so the claim opens its own and
    // outlives the closing of the returned file.
    candidate.fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    struct flock lock = WholeFileLock(F_RDLCK);
    while (candidate.fd_ >= 0 && ::fcntl(candidate.fd_, F_OFD_SETLKW, &lock) != 0) {
      if (errno != EINTR) candidate.Release();
    }
    // Between the file's creation and its claim a removal of leftovers may have taken it.
    struct stat st {};
    if (candidate.fd_ >= 0 && ::fstat(candidate.fd_, &st) == 0 && st.st_nlink > 0) {
      claim = std::move(candidate);
      return file;
    }
    if (candidate.fd_ < 0) {
      // No claim possible (a file system without record locks): the file goes unclaimed, as
      // the removal of leftovers cannot lock it either.
      return file;
    }
  }
}

void RemoveLeftoverHiddenFiles(const std::string& beside) {
  const std::string directory = DirectoryPart(beside);
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsHiddenFileName(entry->d_name)) continue;
    const std::string path = directory + entry->d_name;
    // A write lock needs a descriptor open for writing; O_NONBLOCK keeps a FIFO of such a name
    // from stalling the scan.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) continue;
    struct stat st {};
    struct flock lock = WholeFileLock(F_WRLCK);
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace bukiva
