#include "catalogue/commands/marking_commands.hh"

#include "catalogue/commands/card_display.hh"
#include "catalogue/commands/marking.hh"
#include "screen/cp437.hh"

namespace bukiva {

void MarkByWordCommand(App& app, int kind) {
  MarkByWord(app, kind);
  if (app.session.CatalogueOpen()) ShowCard(app, app.session.current_card);
}

void UnmarkAllCommand(App& app) {
  if (!app.RequireCatalogue()) return;
  if (app.AskYesNo(Cp(" Die Funktion entfernt alle Markierungen ! Fortfahren ? ")) != 1) return;
  UnmarkAll(app.session.catalogue_name);
  ShowCard(app, app.session.current_card);
}

}  // namespace bukiva
