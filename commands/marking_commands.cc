/*
 * Wraps the marking commands for the menu, redrawing the current card afterwards; clearing all
 * marks also gets its question and lock here.
 */
#include "commands/marking_commands.hh"

#include "commands/card_display.hh"
#include "commands/catalogue_guard.hh"
#include "commands/marking.hh"
#include "text/cp437.hh"

namespace bukiva {

void MarkByWordCommand(App& app, MarkField field) {
  MarkByWord(app, field);
  if (app.session.CatalogueOpen()) ShowCard(app, app.session.current_card);
}

void UnmarkAllCommand(App& app) {
  if (!RequireChangeableCatalogue(app)) return;
  if (app.AskYesNo(Cp(" Die Funktion entfernt alle Markierungen ! Fortfahren ? ")) != Answer::kYes) return;
  {
    const CatalogueGuard guard(app, LockKind::Exclusive);
    if (!guard) return;
    UnmarkAll(app.session.CardFile());
  }
  ShowCard(app, app.session.current_card);
}

}  // namespace bukiva
