// The catalogue lock as commands take it: one line at the top of a command's file work. A wait
// for another program shows a status box after about a second, and Esc gives the command up.
#pragma once

#include <string>

#include "commands/app.hh"
#include "files/card_record.hh"
#include "files/catalogue_lock.hh"

namespace bukiva {

class CatalogueGuard {
 public:
  // Locks the open catalogue. A lock this program holds already and that covers the kind
  // wanted (a command calling ShowCard under its own lock) is used as it is.
  CatalogueGuard(App& app, LockKind kind);
  // Locks another catalogue, named by its card file (the target of an export or a delete).
  CatalogueGuard(App& app, const std::string& card_file, LockKind kind);
  CatalogueGuard(const CatalogueGuard&) = delete;
  CatalogueGuard& operator=(const CatalogueGuard&) = delete;
  ~CatalogueGuard() { Release(); }

  // False when the user gave up waiting: the command must not touch the catalogue.
  explicit operator bool() const { return lock_.Acquired(); }
  // Ends the lock before the command does (before a dialog that may take long).
  void Release();

 private:
  void Take(const std::string& card_file, LockKind kind);

  App& app_;
  CatalogueLock lock_;
  bool counted_ = false;  // one of the open catalogue's locks in App::held_locks
};

// Whether slot current_card still holds the card as the user saw it (`shown`; with_mark: and
// its mark as shown), checked under the caller's lock.
bool CardStillAsShown(const CatalogueSession& s, const CardRecord& shown, bool with_mark);

// Tells the user another program changed the current card, then shows the catalogue as it is.
void ReportCardChangedElsewhere(App& app);

}  // namespace bukiva
