#include "commands/card_display.hh"

#include "commands/catalogue_guard.hh"
#include "files/catalogue_files.hh"
#include "files/mark_record.hh"
#include "editing/card_form.hh"
#include "text/cp437.hh"

namespace bukiva {

bool CheckCatalogue(App& app) {
  CatalogueSession& s = app.session;
  if (!app.RequireCatalogue()) return false;
  const CatalogueFiles files = s.Files();
  const char* refusal = nullptr;
  if (!FileExists(files.count)) {
    refusal = "TAG-Datei falsch oder fehlerhaft. Keine Datei mehr im Speicher.";
  } else if (!FileExists(files.mark)) {
    refusal = "MAR-Datei falsch oder fehlerhaft. Keine Datei mehr im Speicher.";
  } else if (!FileExists(files.card)) {
    refusal = "Datenbank nicht (mehr) vorhanden !";
  } else {
    s.last_index = ReadLastIndex(s.CardFile());
    if (s.last_index < 0) refusal = "In der gewählten Datei befinden sich keine Datensätze !";
  }
  if (refusal == nullptr) return true;
  app.Message(Cp(refusal));
  CloseCatalogue(app);
  return false;
}

void CloseCatalogue(App& app) {
  app.session.CloseCatalogue();
  app.session.current_card = 0;
  ClearCardForm(app.screen);
}

void ShowCard(App& app, int32_t k) {
  CatalogueSession& s = app.session;
  // Count, card and mark are read as one state, never halfway through another program's write.
  const CatalogueGuard guard(app, LockKind::Shared);
  if (!guard) return;
  if (!CheckCatalogue(app)) return;
  if (k > s.last_index) {
    s.current_card = s.current_card - 1;
    app.keyboard.Beep();
    return;
  }
  s.card = ReadCard(s.CardFile(), k);
  ClearCardForm(app.screen);
  WriteCardValues(app.screen, s.card);
  if (FileExists(s.Files().mark)) {
    s.mark = ReadMark(s.CardFile(), k);
    WriteMarkCell(app.screen, s.mark);
  } else {
    s.mark = kUnmarked;  // no mark file: the card is not marked, whatever the card before was
  }
}

void NextCard(App& app) {
  app.session.current_card += 1;
  ShowCard(app, app.session.current_card);
}

void PreviousCard(App& app) {
  if (app.session.current_card == 0) {
    app.keyboard.Beep();
    return;
  }
  app.session.current_card -= 1;
  ShowCard(app, app.session.current_card);
}

void FirstCard(App& app) {
  app.session.current_card = 0;
  ShowCard(app, 0);
}

void LastCard(App& app) {
  app.session.current_card = ReadLastIndex(app.session.CardFile());
  ShowCard(app, app.session.current_card);
}

}  // namespace bukiva
