#include "commands/card_commands.hh"

#include <algorithm>

#include "commands/card_display.hh"
#include "commands/catalogue_guard.hh"
#include "commands/isbn_fill.hh"
#include "files/card_operations.hh"
#include "files/catalogue_files.hh"
#include "editing/card_editor.hh"
#include "editing/card_form.hh"
#include "text/cp437.hh"

namespace bukiva {

namespace {

constexpr uint64_t kMinimumFreeBytes = 2000;

// F5 hands the card back for its ISBN to be looked up; the editing then goes on in the field
// where it stood.
void RunCardEditor(App& app) {
  LineEditor editor = app.Editor();
  CardEditPlace place;
  while (EditCardFields(editor, app.session.card, &place) == kEditLookUpIsbn) {
    FillCardFromIsbn(app, app.session.card);
  }
  app.screen.CursorHide();
}

// A card without a title, or whose title and author were both passed over, is not kept.
bool WorthKeeping(const CardRecord& card) {
  const std::string& title = card.fields[kTitle];
  const std::string& author = card.fields[kAuthor];
  if (title.empty()) return false;
  return !(title == " " && author == " ");
}

void BlankStatusCorner(App& app) { app.screen.WriteAt(77, 25, 7, 0, "    "); }

}  // namespace

void NewCard(App& app) {
  CatalogueSession& s = app.session;
  if (!RequireChangeableCatalogue(app)) return;
  if (FreeBytesOfCurrentDrive() < kMinimumFreeBytes) {
    app.Message(Cp("Kein Platz auf Datenträger !"));
    return;
  }
  if (ReadLastIndex(s.CardFile()) + int64_t{1} > kCardLimit) {
    app.Message(Cp("Sollwert von 200.000 Karten erreicht !"));
    return;
  }
  s.card = CardRecord{};
  ClearCardForm(app.screen);
  RunCardEditor(app);
  if (!WorthKeeping(s.card)) {
    ShowCard(app, s.current_card);
    return;
  }
  app.loop.menu_to_open = 2;
  // The count is read and written under the lock: two programs adding at once keep both cards.
  CreateCardFileWhenMissing(s.CardFile());
  const CatalogueGuard guard(app, LockKind::Exclusive);
  if (!guard) {
    ShowCard(app, s.current_card);
    return;
  }
  s.current_card = AppendCardRecord(s.CardFile(), s.card);
  // Its mark record is 0; the mark held from the card shown before would stop "+" marking it.
  s.mark = 0;
}

void EditCard(App& app) {
  CatalogueSession& s = app.session;
  if (!RequireChangeableCatalogue(app)) return;
  const CardRecord shown = s.card;
  // A card changed elsewhere already is not offered for editing: the typing would be lost.
  bool still_shown = true;
  if (const CatalogueGuard look(app, LockKind::Shared); look) {
    still_shown = CardStillAsShown(s, shown, /*with_mark=*/false);
  }
  if (!still_shown) {
    ReportCardChangedElsewhere(app);
    return;
  }
  RunCardEditor(app);
  CatalogueGuard guard(app, LockKind::Exclusive);
  if (!guard) {
    ShowCard(app, s.current_card);
    return;
  }
  // Written over whatever is in the slot now only when that is still the card edited.
  if (!CardStillAsShown(s, shown, /*with_mark=*/false)) {
    guard.Release();  // the other program need not wait for the user to read the message
    ReportCardChangedElsewhere(app);
    return;
  }
  WriteCard(s.CardFile(), s.current_card, s.card);
  ShowCard(app, s.current_card);
}

void DuplicateCard(App& app) {
  CatalogueSession& s = app.session;
  if (!RequireChangeableCatalogue(app)) return;
  const CatalogueGuard guard(app, LockKind::Exclusive);
  if (!guard) return;
  if (!FileExists(s.Files().count)) {
    app.Message(Cp("Datei konnte nicht gefunden werden."));
    return;
  }
  s.current_card = DuplicateCardRecord(s.CardFile(), s.current_card);
  ShowCard(app, s.current_card);
}

void ShowEmptyCatalogueNotice(App& app) {
  app.NoticeBox(Cp("               A C H T U N G"), "",
                Cp("In   der   neuen  Kartei  ist   keine  Karte"),
                Cp("enthalten. Sie müssen jetzt eine Karteikarte"),
                Cp("erfassen, um weiter arbeiten zu können.     "), 0);
}

void DeleteCard(App& app) {
  CatalogueSession& s = app.session;
  if (!RequireChangeableCatalogue(app)) return;
  if (app.AskYesNo(Cp(" Aktuelle Karte löschen ? ")) != Answer::kYes) return;
  CatalogueGuard guard(app, LockKind::Exclusive);
  if (!guard) return;
  const ScreenSnapshot screen = app.screen.SaveAll();
  app.StatusBox(Cp("Datensatz wird gelöscht..."));
  if (!FileExists(s.Files().count)) {
    app.screen.RestoreAll(screen);
    BlankStatusCorner(app);
    app.Message(Cp("Datei konnte nicht gefunden werden."));
    return;
  }
  const int32_t n = ReadLastIndex(s.CardFile());
  // Another program deleted, moved or changed the card shown: it is not this card that goes.
  if (!CardStillAsShown(s, s.card, /*with_mark=*/false)) {
    guard.Release();
    app.screen.RestoreAll(screen);
    BlankStatusCorner(app);
    ReportCardChangedElsewhere(app);
    return;
  }
  DeleteCardRecord(s.CardFile(), s.current_card, n);
  s.card = CardRecord{};
  // The first card of a new catalogue is typed without holding up other programs.
  guard.Release();
  app.screen.RestoreAll(screen);
  BlankStatusCorner(app);
  if (n - 1 < 0) {
    ClearCardForm(app.screen);
    ShowEmptyCatalogueNotice(app);
    NewCard(app);
    return;
  }
  s.current_card = std::max(s.current_card - 1, 0);
  ShowCard(app, s.current_card);
}

}  // namespace bukiva
