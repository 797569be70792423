/*
 * Holds a catalogue's file lock for as long as a command works on it, and compares the card on
 * screen with the files. Guards on the open catalogue share a depth count in the App: the
 * outermost takes the lock, and those it covers only count. Editing commands compare under the
 * lock before they write, and release it before reporting a changed card.
 */
#include "commands/catalogue_guard.hh"

#include <algorithm>

#include "commands/card_display.hh"
#include "files/catalogue_files.hh"
#include "files/mark_record.hh"
#include "text/cp437.hh"

namespace bukiva {

CatalogueGuard::CatalogueGuard(App& app, LockKind kind) : app_(app) {
  HeldLocks& held = app.held_locks;
  // An exclusive lock covers both kinds, a shared one only shared guards: ShowCard inside
  // DuplicateCard raises depth from 1 to 2 and takes no lock.
  if (held.depth > 0 && (held.exclusive || kind == LockKind::Shared)) {
    ++held.depth;
    counted_ = true;
    return;
  }
  Take(app.session.CardFile(), kind);
  if (!lock_.Acquired()) return;
  ++held.depth;
  held.exclusive = kind == LockKind::Exclusive;
  counted_ = true;
}

// Leaves depth alone, because card_file need not be the open catalogue that the count stands for.
CatalogueGuard::CatalogueGuard(App& app, const std::string& card_file, LockKind kind) : app_(app) {
  Take(card_file, kind);
}

void CatalogueGuard::Take(const std::string& card_file, LockKind kind) {
  std::optional<ScreenSnapshot> saved;
  auto report = [this, &saved](bool first) {
    if (first) {
      saved = app_.screen.SaveAll();
      app_.dialogs.SetMessageColours(app_.session.colours.message_foreground,
                                     app_.session.colours.message_background);
      app_.dialogs.StatusBox(
          Cp("Kartei wird von einem anderen Programm benutzt... (Esc bricht ab)"));
    }
    // Polling also brings the box to the terminal.
    while (const std::optional<KeyCode> key = app_.keyboard.PollKeyCode()) {
      // Other keys typed during the wait are dropped.
      if (*key == keys::kEsc) return false;
    }
    return true;
  };
  lock_ = CatalogueLock::Acquire(card_file, kind, report);
  if (saved) app_.screen.RestoreAll(*saved);
  if (lock_.CompletedInterruptedWrite()) {
    app_.Message(Cp("Eine unterbrochene Änderung der Kartei wurde abgeschlossen."));
  }
}

void CatalogueGuard::Release() {
  lock_.Release();
  // Without this test a second Release, or a guard that never raised depth, would lower the count.
  if (!counted_) return;
  counted_ = false;
  if (--app_.held_locks.depth == 0) app_.held_locks.exclusive = false;
}

bool CardStillAsShown(const CatalogueSession& s, const CardRecord& shown, bool with_mark) {
  const std::string card_file = s.CardFile();
  const CatalogueFiles files = s.Files();
  if (!FileExists(files.card) || !FileExists(files.count)) return false;
  if (s.current_card < 0 || s.current_card > ReadLastIndex(card_file)) return false;
  // Compared as the slot bytes they make, so what the slot cannot hold does not count.
  uint8_t now[kSlotBytes];
  uint8_t seen[kSlotBytes];
  EncodeCard(ReadCard(card_file, s.current_card), now);
  EncodeCard(shown, seen);
  if (!std::equal(now, now + kSlotBytes, seen)) return false;
  if (!with_mark) return true;
  const bool has_marks = FileExists(files.mark);
  return (has_marks ? ReadMark(card_file, s.current_card) : kUnmarked) == s.mark;
}

void ReportCardChangedElsewhere(App& app) {
  CatalogueSession& s = app.session;
  app.Message(Cp("Die Karte wurde inzwischen von einem anderen Programm geändert."));
  // A card moved away from the end leaves the last card as the nearest one.
  if (FileExists(s.Files().count)) {
    // Card 7 with a last index of 4 becomes 4; the -1 of an empty catalogue becomes 0.
    s.current_card = std::max(0, std::min(s.current_card, ReadLastIndex(s.CardFile())));
  }
  ShowCard(app, s.current_card);
}

}  // namespace bukiva
