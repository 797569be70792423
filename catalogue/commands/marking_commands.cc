/*
 * Turns menu codes into calls of the search and marking commands, and shows the current card again
 * after the marks may have changed.
 */
#include "catalogue/commands/marking_commands.hh"

#include "catalogue/commands/card_display.hh"
#include "catalogue/commands/catalogue_guard.hh"
#include "catalogue/commands/marking.hh"
#include "catalogue/commands/search.hh"
#include "screen/cp437.hh"

namespace bukiva {

namespace {
int SecondDigit(const std::string& code) { return code.size() >= 2 ? code[1] - '0' : 0; }
}  // namespace

void SearchCommand(App& app, const std::string& code) { SearchCards(app, SecondDigit(code)); }

void MarkByWordCommand(App& app, const std::string& code) {
  // The codes "43" to "46" give kinds 1 to 4: for "43", 3 - 2 is 1.
  MarkByWord(app, SecondDigit(code) - 2);
  if (app.session.CatalogueOpen()) ShowCard(app, app.session.current_card);
}

void UnmarkAllCommand(App& app, const std::string&) {
  if (!app.RequireCatalogue()) return;
  if (app.AskYesNo(Cp(" Die Funktion entfernt alle Markierungen ! Fortfahren ? ")) != 1) return;
  {
    // The guard's block starts after the question and ends before ShowCard, so neither runs under
    // it.
    const CatalogueGuard guard(app, LockKind::Exclusive);
    if (!guard) return;
    UnmarkAll(app.session.CardFile());
  }
  ShowCard(app, app.session.current_card);
}

}  // namespace bukiva
