/*
 * Sets and clears marks in the mark file and moves the current card along them. The changing
 * commands first require a changeable catalogue, then work under an exclusive lock; the
 * single-card ones also compare the slot with the card on screen before writing. The session keeps
 * a copy of the current card's mark, which must follow each write to the file.
 */
#include "commands/marking.hh"

#include <optional>

#include "commands/card_display.hh"
#include "commands/catalogue_guard.hh"
#include "files/card_operations.hh"
#include "files/catalogue_files.hh"
#include "files/mark_record.hh"
#include "files/slot_reader.hh"
#include "files/word_match.hh"
#include "commands/search.hh"
#include "text/cp437.hh"

namespace bukiva {

void MarkCurrent(App& app) {
  if (!RequireChangeableCatalogue(app)) return;
  CatalogueSession& s = app.session;
  CatalogueGuard guard(app, LockKind::Exclusive);
  if (!guard) return;
  // A mark file made just now holds no records to compare with.
  const bool created = CreateMarkFileWhenMissing(s.CardFile());
  // The session's copy decides here; the comparison below then confirms it against the file,
  // except when the mark file is new.
  if (IsMarked(s.mark)) {
    app.keyboard.Beep();
    return;
  }
  if (!CardStillAsShown(s, s.card, /*with_mark=*/!created)) {
    // Released first, so that other programs need not wait while the user reads the message.
    guard.Release();
    ReportCardChangedElsewhere(app);
    return;
  }
  WriteMark(s.CardFile(), s.current_card, kMarked);
  s.mark = kMarked;
  ShowCard(app, s.current_card);
}

void UnmarkCurrent(App& app) {
  if (!RequireChangeableCatalogue(app)) return;
  CatalogueSession& s = app.session;
  CatalogueGuard guard(app, LockKind::Exclusive);
  if (!guard) return;
  // A mark file made just now holds no records: the card cannot be marked, and reading its
  // record would fail.
  const bool created = CreateMarkFileWhenMissing(s.CardFile());
  if (!created && !CardStillAsShown(s, s.card, /*with_mark=*/true)) {
    guard.Release();
    ReportCardChangedElsewhere(app);
    return;
  }
  // After the comparison the mark is read from the file rather than taken from the session; a new
  // mark file stands for 0, which ends in the beep.
  const int16_t mark = created ? 0 : ReadMark(s.CardFile(), s.current_card);
  if (!IsMarked(mark)) {
    app.keyboard.Beep();
    return;
  }
  WriteMark(s.CardFile(), s.current_card, kUnmarked);
  s.mark = kUnmarked;
  ShowCard(app, s.current_card);
}

void MarkByWord(App& app, MarkField field) {
  if (!RequireChangeableCatalogue(app)) return;
  CatalogueSession& s = app.session;
  // The word is asked for before locking, so other programs are not held up while the user types.
  const std::optional<std::string> word = AskSearchWord(app);
  if (s.CatalogueOpen()) ShowCard(app, s.current_card);
  // The check of ShowCard may have closed a catalogue whose files went missing.
  if (!word || !s.CatalogueOpen()) return;
  const CatalogueGuard guard(app, LockKind::Exclusive);
  if (!guard) return;
  // Read under the lock, so cards added while the prompt was open are covered; a negative index
  // means there is no card to scan.
  const int32_t last_index = ReadLastIndex(s.CardFile());
  if (last_index < 0) return;
  MarkCardsWithWord(s.CardFile(), MarkFields(field), *word, last_index);
}

// Takes no lock itself: the caller must hold the exclusive one, as UnmarkAllCommand does.
void UnmarkAll(const std::string& card_file) { UnmarkAllRecords(card_file); }

void NextMarked(App& app) {
  if (!app.RequireCatalogue()) return;
  CatalogueSession& s = app.session;
  const int32_t last_index = ReadLastIndex(s.CardFile());
  if (!FileExists(s.Files().mark)) {
    app.Message(Cp("Keine Karte markiert."));
    return;
  }
  // Searches forward without wrapping: from card 4 with last index 9 it tests 5 to 9. On the last
  // card the mark file is not opened at all.
  if (s.current_card < last_index) {
    MarkFileScanner marks(s.CardFile());
    for (int32_t i = s.current_card + 1; i <= last_index; ++i) {
      if (!marks.Marked(i)) continue;
      marks.Close();
      s.current_card = i;
      ShowCard(app, i);
      return;
    }
  }
  app.Message(Cp("Keine weitere Karte markiert."));
}

void PreviousMarked(App& app) {
  if (!app.RequireCatalogue()) return;
  CatalogueSession& s = app.session;
  // Handled first, so that the search below never starts at index -1.
  if (s.current_card == 0) {
    app.Message(Cp("Anfang der Datei erreicht."));
    return;
  }
  if (!FileExists(s.Files().mark)) {
    app.Message(Cp("Keine Karte markiert."));
    return;
  }
  if (const std::optional<int32_t> found = LastMarkedAtOrBefore(s.CardFile(), s.current_card - 1)) {
    s.current_card = *found;
    ShowCard(app, *found);
    return;
  }
  app.Message(Cp("Keine Karte gefunden."));
}

}  // namespace bukiva
