#include "commands/card_display.hh"

#include "commands/catalogue_guard.hh"
#include "files/catalogue_check.hh"
#include "files/catalogue_files.hh"
#include "files/mark_record.hh"
#include "editing/card_form.hh"
#include "text/cp437.hh"

namespace bukiva {

namespace {

const char* FaultMessage(CatalogueFault fault) {
  switch (fault) {
    case CatalogueFault::kCountMissing:
    case CatalogueFault::kCountDamaged:
      return "TAG-Datei falsch oder fehlerhaft. Keine Datei mehr im Speicher.";
    case CatalogueFault::kMarkMissing:
    case CatalogueFault::kMarkDamaged:
      return "MAR-Datei falsch oder fehlerhaft. Keine Datei mehr im Speicher.";
    case CatalogueFault::kCardMissing: return "Datenbank nicht (mehr) vorhanden !";
    case CatalogueFault::kCardDamaged:
      return "BIB-Datei falsch oder fehlerhaft. Keine Datei mehr im Speicher.";
    case CatalogueFault::kUnreadable: return "Kartei nicht lesbar. Keine Datei mehr im Speicher.";
    case CatalogueFault::kEmpty: return "In der gewählten Datei befinden sich keine Datensätze !";
    case CatalogueFault::kNone: break;
  }
  return "";
}

// Said once for each opening: the catalogue is shown, but nothing of it can be changed.
void NoteWriteProtection(App& app) {
  CatalogueSession& s = app.session;
  const bool protected_now = !CatalogueWritable(s.CardFile());
  if (protected_now && !s.write_protected) {
    app.Message(Cp("Die Kartei ist schreibgeschützt und kann nur gelesen werden."));
  }
  s.write_protected = protected_now;
}

}  // namespace

// Whatever the files hold (damaged, foreign, unreadable), the user is told and the catalogue
// closed: nothing here ends the program.
bool CheckCatalogue(App& app) {
  CatalogueSession& s = app.session;
  if (!app.RequireCatalogue()) return false;
  const CatalogueCheck check = CheckCatalogueFiles(s.CardFile());
  s.last_index = check.last_index;
  if (check.fault == CatalogueFault::kNone) {
    NoteWriteProtection(app);
    return true;
  }
  app.Message(Cp(FaultMessage(check.fault)));
  CloseCatalogue(app);
  return false;
}

bool RefuseWriteProtected(App& app, const std::string& card_file) {
  if (CatalogueWritable(card_file)) return false;
  app.Message(Cp("Die Kartei ist schreibgeschützt !"));
  return true;
}

bool RequireChangeableCatalogue(App& app) {
  return app.RequireCatalogue() && !RefuseWriteProtected(app, app.session.CardFile());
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
