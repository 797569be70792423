#include "files/catalogue_lock.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "files/catalogue_files.hh"
#include "files/hidden_file.hh"
#include "files/interrupted_writes.hh"
#include "files/journal.hh"
#include "files/run_time_error.hh"

namespace bukiva {
namespace {

constexpr auto kQuietWait = std::chrono::milliseconds(1000);
constexpr auto kPollStep = std::chrono::milliseconds(50);

struct flock WholeFile(LockKind kind) {
  struct flock lock {};
  lock.l_type = kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however long the file grows
  lock.l_pid = 0;  // required for open-file-description locks
  return lock;
}

// True when granted, false when another program holds a conflicting lock.
bool TryLock(int fd, LockKind kind, const std::string& name) {
  struct flock lock = WholeFile(kind);
  while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return false;
    ThrowErrno(errno, "lock " + name);
  }
  return true;
}

void BlockingLock(int fd, LockKind kind, const std::string& name) {
  struct flock lock = WholeFile(kind);
  while (fcntl(fd, F_OFD_SETLKW, &lock) != 0)
    if (errno != EINTR) ThrowErrno(errno, "lock " + name);
}

}  // namespace

CatalogueLock CatalogueLock::Acquire(const std::string& card_file, LockKind kind,
                                     const LockWaitReport& report) {
  CatalogueLock result = Take(card_file, kind, report);
  if (!result.acquired_) return result;
  // A journal beside the card file is the trace of a write whose program died: a running one
  // would hold the exclusive lock (or the journal's own lock, which the completion respects).
  // The card file as opened is the name as it exists: no look-up in the directory (ShowCard
  // locks at every card).
  const std::string journal_name =
      result.name_.empty() ? JournalName(card_file) : CompanionName(result.name_, "JNL");
  struct stat journal {};
  if (::stat(journal_name.c_str(), &journal) != 0) {
    if (kind == LockKind::Exclusive && result.Held()) RemoveLeftoverHiddenFiles(result.name_);
    return result;
  }
  if (kind == LockKind::Shared && result.Held()) {
    result.Release();
    CatalogueLock exclusive = Take(card_file, LockKind::Exclusive, report);
    if (!exclusive.acquired_) return exclusive;
    const bool completed = CompleteInterruptedWrite(card_file);
    RemoveLeftoverHiddenFiles(card_file);
    exclusive.Release();
    result = Take(card_file, kind, report);
    result.completed_write_ = completed;
    return result;
  }
  result.completed_write_ = CompleteInterruptedWrite(card_file);
  RemoveLeftoverHiddenFiles(card_file);
  return result;
}

CatalogueLock CatalogueLock::Take(const std::string& card_file, LockKind kind,
                                  const LockWaitReport& report) {
  CatalogueLock result;
  // A shared lock needs a descriptor open for reading, an exclusive one for writing; a card
  // file the user may only read still takes a shared lock.
  // O_NONBLOCK: a FIFO under the name must not hang the open.
  const int flags = (kind == LockKind::Exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
  // The name as given is the usual case: one open, no directory search (ShowCard locks too).
  std::string name = card_file;
  int fd = name.empty() ? -1 : open(name.c_str(), flags);
  if (fd < 0 && (name.empty() || errno == ENOENT)) {
    if (!FileExists(card_file)) return result;
    name = ResolveFileName(card_file);
    fd = open(name.c_str(), flags);
  }
  if (fd < 0) {
    const int error = errno;
    // Removed in between by another program, or no card file (a directory): nothing to lock.
    if (error == ENOENT || error == EISDIR) return result;
    // A write-protected or unreadable card file: this program cannot change it, and the check
    // of the catalogue tells the user what it can do with it.
    if (error == EACCES || error == EROFS) return result;
    ThrowErrno(error, "open " + name + " to lock it");
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);  // not a card file: nothing to protect, and the command will say so
    return result;
  }
  result.fd_ = fd;
  result.name_ = name;
  if (!report) {
    BlockingLock(fd, kind, name);
    return result;
  }
  const auto start = std::chrono::steady_clock::now();
  bool first = true;
  while (!TryLock(fd, kind, name)) {
    std::this_thread::sleep_for(kPollStep);
    if (std::chrono::steady_clock::now() - start < kQuietWait) continue;
    if (!report(first)) {
      result.Release();
      result.acquired_ = false;
      return result;
    }
    first = false;
  }
  return result;
}

CatalogueLock::CatalogueLock(CatalogueLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), acquired_(other.acquired_),
      completed_write_(other.completed_write_), name_(std::move(other.name_)) {}

CatalogueLock& CatalogueLock::operator=(CatalogueLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    acquired_ = other.acquired_;
    completed_write_ = other.completed_write_;
    name_ = std::move(other.name_);
  }
  return *this;
}

CatalogueLock::~CatalogueLock() { Release(); }

void CatalogueLock::Release() {
  // Closing the last descriptor of the open file description drops its lock.
  if (fd_ >= 0) close(std::exchange(fd_, -1));
}

}  // namespace bukiva
