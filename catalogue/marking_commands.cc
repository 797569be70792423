/*
 * Carries out the search and marking codes and leaves in menu_to_open the menu to preselect next.
 * The actions take what they need from the code itself: its second digit gives the kind of search
 * or marking, and its length tells a menu item from a hot key.
 */
#include "catalogue/marking_commands.hh"

#include "catalogue/card_display.hh"
#include "catalogue/export_marked.hh"
#include "catalogue/marking.hh"
#include "catalogue/search.hh"
#include "screen/cp437.hh"

namespace bukiva {

namespace {

constexpr int kSearchMenu = 3;
constexpr int kMarkMenu = 4;

// A code of fewer than two characters gives 0.
int SecondDigit(const std::string& code) { return code.size() >= 2 ? code[1] - '0' : 0; }

// The hot-key codes "441" and "442" leave the preselected menu as it was.
void MarkMenuUnlessHotKey(App& app, const std::string& code) {
  if (code.size() == 2) app.session.menu_to_open = kMarkMenu;
}

}  // namespace

void SearchCommand(App& app, const std::string& code) {
  SearchCards(app, SecondDigit(code));
  app.session.menu_to_open = kSearchMenu;
}

void MarkCurrentCommand(App& app, const std::string& code) {
  MarkCurrent(app);
  MarkMenuUnlessHotKey(app, code);
}

void UnmarkCurrentCommand(App& app, const std::string& code) {
  UnmarkCurrent(app);
  MarkMenuUnlessHotKey(app, code);
}

void MarkByWordCommand(App& app, const std::string& code) {
  MarkByWord(app, SecondDigit(code) - 2);
  if (app.session.CatalogueOpen()) ShowCard(app, app.session.current_card);
  app.session.menu_to_open = kMarkMenu;
}

void UnmarkAllCommand(App& app, const std::string&) {
  // Set before the checks, so that menu 4 is also preselected when no catalogue is open or the
  // answer is not 1.
  app.session.menu_to_open = kMarkMenu;
  if (!app.session.CatalogueOpen()) {
    app.Message(Cp("Keine Datei in Bearbeitung."));
    return;
  }
  if (app.AskYesNo(Cp(" Die Funktion entfernt alle Markierungen ! Fortfahren ? ")) != 1) return;
  UnmarkAll(app.session.catalogue_name);
  // Reads the card again, since the session still holds the mark word from before.
  ShowCard(app, app.session.current_card);
}

void NextMarkedCommand(App& app, const std::string&) {
  NextMarked(app);
  app.session.menu_to_open = kMarkMenu;
}

void PreviousMarkedCommand(App& app, const std::string&) {
  PreviousMarked(app);
  app.session.menu_to_open = kMarkMenu;
}

void ExportMarkedCommand(App& app, const std::string&) {
  ExportMarked(app);
  // Set directly: "410" has three characters, so MarkMenuUnlessHotKey would take it for a hot key.
  app.session.menu_to_open = kMarkMenu;
}

}  // namespace bukiva
