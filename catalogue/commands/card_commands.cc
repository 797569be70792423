/*
 * The menu commands that create, edit, duplicate and delete cards. Each works on the session's
 * card and current_card, leaves the file changes to the record functions, and mostly ends by
 * showing the current card again. Deleting the last remaining card leads straight into entering a
 * new one.
 */
#include "catalogue/commands/card_commands.hh"

#include <algorithm>

#include "catalogue/commands/card_display.hh"
#include "catalogue/files/card_operations.hh"
#include "catalogue/files/catalogue_files.hh"
#include "editing/card_editor.hh"
#include "editing/card_form.hh"
#include "screen/cp437.hh"

namespace bukiva {

namespace {

constexpr uint64_t kMinimumFreeBytes = 2000;

void RunCardEditor(App& app) {
  LineEditor editor = app.Editor();
  EditCardFields(editor, app.session.card);
  app.screen.CursorHide();
}

// A card without a title, or whose title and author were both passed over, is not kept.
bool WorthKeeping(const CardRecord& card) {
  // One space stands for a field passed over: title " " with author "Eco" is kept, title " " with
  // author " " is not.
  const std::string& title = card.fields[kTitle];
  const std::string& author = card.fields[kAuthor];
  if (title.empty()) return false;
  return !(title == " " && author == " ");
}

void BlankStatusCorner(App& app) { app.screen.WriteAt(77, 25, 7, 0, "    "); }

}  // namespace

void NewCard(App& app) {
  CatalogueSession& s = app.session;
  if (FreeBytesOfCurrentDrive() < kMinimumFreeBytes) {
    app.Message(Cp("Kein Platz auf Datenträger !"));
    return;
  }
  // The last index plus one is the number of cards, 0 for an empty catalogue with index -1. The
  // sum is made in 64 bits so that it cannot overflow.
  if (ReadLastIndex(s.catalogue_name) + int64_t{1} > kCardLimit) {
    app.Message(Cp("Sollwert von 200.000 Karten erreicht !"));
    return;
  }
  s.card = CardRecord{};
  ClearCardForm(app.screen);
  RunCardEditor(app);
  if (!WorthKeeping(s.card)) {
    // Nothing has been written yet, so current_card still names the card shown before.
    ShowCard(app, s.current_card);
    return;
  }
  s.menu_to_open = 2;
  s.current_card = AppendCardRecord(s.catalogue_name, s.card);
  // Its mark record is 0; the mark held from the card shown before would stop "+" marking it.
  s.mark = 0;
}

void EditCard(App& app) {
  CatalogueSession& s = app.session;
  if (!app.RequireCatalogue()) return;
  RunCardEditor(app);
  // Written back under the same index, without the WorthKeeping test that a new card has to pass.
  WriteCard(s.catalogue_name, s.current_card, s.card);
  ShowCard(app, s.current_card);
}

void DuplicateCard(App& app) {
  CatalogueSession& s = app.session;
  if (!app.RequireCatalogue()) return;
  if (!FileExists(CompanionName(s.catalogue_name, "TAG"))) {
    app.Message(Cp("Datei konnte nicht gefunden werden."));
    return;
  }
  s.current_card = DuplicateCardRecord(s.catalogue_name, s.current_card);
  ShowCard(app, s.current_card);
}

void ShowEmptyCatalogueNotice(App& app) {
  app.dialogs.SetMessageColours(app.session.colours.message_foreground,
                                app.session.colours.message_background);
  app.dialogs.NoticeBox(Cp("               A C H T U N G"), "",
                        Cp("In   der   neuen  Kartei  ist   keine  Karte"),
                        Cp("enthalten. Sie müssen jetzt eine Karteikarte"),
                        Cp("erfassen, um weiter arbeiten zu können.     "), 0);
}

void DeleteCard(App& app) {
  CatalogueSession& s = app.session;
  if (!app.RequireCatalogue()) return;
  // Any answer other than 1 leaves the card alone.
  if (app.AskYesNo(Cp(" Aktuelle Karte löschen ? ")) != 1) return;
  // Taken before the status box is drawn; every way out below restores it before showing anything
  // else.
  const ScreenSnapshot screen = app.screen.SaveAll();
  app.dialogs.SetMessageColours(s.colours.message_foreground, s.colours.message_background);
  app.dialogs.StatusBox(Cp("Datensatz wird gelöscht..."));
  s.count_file_name = CompanionName(s.catalogue_name, "TAG");
  s.mark_file_name = CompanionName(s.catalogue_name, "MAR");
  if (!FileExists(s.count_file_name)) {
    app.screen.RestoreAll(screen);
    BlankStatusCorner(app);
    app.Message(Cp("Datei konnte nicht gefunden werden."));
    return;
  }
  // Read afresh from the file, since current_card may be out of date; the checks below and the
  // deletion rely on this value.
  const int32_t n = ReadLastIndex(s.catalogue_name);
  if (s.current_card > n) {
    // The catalogue was shortened behind our back: the card shown is gone already.
    app.screen.RestoreAll(screen);
    BlankStatusCorner(app);
    ShowCard(app, s.current_card);
    return;
  }
  DeleteCardRecord(s.catalogue_name, s.current_card, n);
  s.card = CardRecord{};
  app.screen.RestoreAll(screen);
  BlankStatusCorner(app);
  // n is still the last index from before the deletion: n = 0 means that the only card is gone, so
  // there is none to show and a new one is asked for.
  if (n - 1 < 0) {
    ClearCardForm(app.screen);
    ShowEmptyCatalogueNotice(app);
    NewCard(app);
    return;
  }
  // The card before the deleted one is shown: after deleting 5 it is 4. After deleting 0 the index
  // stays 0, which exists because at least one card is left here.
  s.current_card = std::max(s.current_card - 1, 0);
  ShowCard(app, s.current_card);
}

}  // namespace bukiva
