// Keeps two programs (two terminals, or two machines over a network file system) from working on
// one catalogue at the same moment. The lock is a POSIX record lock on an open file description
// of the card file (F_OFD_*): it dies with its process, survives the other opens and closes of
// the same file that every file operation makes, and works over NFS. There is no lock file.
#pragma once

#include <functional>
#include <string>

namespace bukiva {

enum class LockKind {
  Shared,     // reads that must see one state (a scan, an export, a listing)
  Exclusive,  // every change of the card, count or mark file of a catalogue
};

// Called while another program holds the lock, about every 50 ms once about a second has passed
// since the first try; `first` is true on the first call. Returning false gives up the wait.
using LockWaitReport = std::function<bool(bool first)>;

class CatalogueLock {
 public:
  // Locks the catalogue whose card file is card_file (found without regard to letter case).
  // Without a report the call blocks until the lock is granted. A card file that does not exist
  // yet is not locked (a new catalogue has nothing to protect); Held() then says false.
  // Returns false in Acquired() when the report gave up. Other failures throw RunTimeError.
  // A write that a killed program left unfinished (its journal) is completed first, under the
  // exclusive lock, and the hidden files of killed runs beside the card file removed; the hidden
  // files also at every exclusive lock.
  static CatalogueLock Acquire(const std::string& card_file, LockKind kind,
                               const LockWaitReport& report = {});

  CatalogueLock() = default;
  CatalogueLock(CatalogueLock&& other) noexcept;
  CatalogueLock& operator=(CatalogueLock&& other) noexcept;
  CatalogueLock(const CatalogueLock&) = delete;
  CatalogueLock& operator=(const CatalogueLock&) = delete;
  ~CatalogueLock();

  // False only when the wait was given up: the caller must not touch the catalogue.
  bool Acquired() const { return acquired_; }
  // True when a lock is held (false for a catalogue whose card file does not exist yet).
  bool Held() const { return fd_ >= 0; }
  // Drops the lock before the object ends.
  void Release();
  // True when taking the lock completed an interrupted write: the caller tells the user once.
  bool CompletedInterruptedWrite() const { return completed_write_; }

 private:
  static CatalogueLock Take(const std::string& card_file, LockKind kind,
                            const LockWaitReport& report);

  int fd_ = -1;
  bool acquired_ = true;
  bool completed_write_ = false;
  std::string name_;  // the card file as opened
};

}  // namespace bukiva
