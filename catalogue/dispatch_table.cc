/*
 * Links menu codes to the functions that carry them out, as rows of a code, an action and the menu
 * to preselect. Run gives commands that take only the App the signature the rows need, and the
 * small functions here add a check, a topic or a setting. Where a row says kSameMenu, the action
 * may set menu_to_open itself, as Help does.
 */
#include "catalogue/dispatch_table.hh"

#include "catalogue/commands/card_commands.hh"
#include "catalogue/commands/card_display.hh"
#include "catalogue/commands/catalogue_commands.hh"
#include "catalogue/commands/export_marked.hh"
#include "catalogue/commands/info_window.hh"
#include "catalogue/commands/marking.hh"
#include "catalogue/commands/marking_commands.hh"
#include "catalogue/commands/print_commands.hh"
#include "catalogue/commands/setup_commands.hh"
#include "catalogue/commands/shell_command.hh"
#include "menus/help_viewer.hh"
#include "screen/cp437.hh"

namespace bukiva {

namespace {

// A command that needs nothing but the App.
template <void (*Command)(App&)>
void Run(App& app, const std::string&) {
  // Command is a template argument, so each Run<...> is a plain function that fits the row's
  // action pointer.
  Command(app);
}

// "22" and "39" are the rows whose command the dispatcher guards itself.
void NewIfOpen(App& app, const std::string&) {
  if (!app.RequireCatalogue()) return;
  NewCard(app);
}
void LastIfOpen(App& app, const std::string&) {
  if (!app.RequireCatalogue()) return;
  LastCard(app);
  // Set here and not in the row, so that this function selects menu 3 only when RequireCatalogue
  // has agreed.
  app.session.menu_to_open = 3;
}

// "F10" and a menu digit from the bar, "F1" with a topic from elsewhere: the third and fourth
// characters are the topic numbers, a non-digit counting as 0.
void Help(App& app, const std::string& code) {
  const auto digit = [&code](size_t i) {
    // The length check lets a bare "F1" give 0 for both digits instead of reading past its end.
    return i < code.size() && code[i] >= '0' && code[i] <= '9' ? code[i] - '0' : 0;
  };
  const int major = digit(2);
  const int minor = digit(3);
  ShowHelp(app, major, minor);
  // "F103" gives major 0 and minor 3, so menu 3 is preselected; "F123" gives 2 and 3, so menu 2
  // is.
  app.session.menu_to_open = major != 0 ? major : minor;
}

void ToggleShadow(App& app, const std::string&) {
  int& shadow = app.session.colours.shadow;
  shadow = shadow == 1 ? 0 : 1;
}

void Quit(App& app, const std::string&) {
  // Only the answer 1 sets the flag; nothing is ended here.
  if (app.AskYesNo(Cp(" Wollen Sie \"BUKIVA\" beenden ? ")) == 1) app.session.quit = true;
}

}  // namespace

const std::vector<DispatchRow>& DispatchTable() {
  // Built on the first call and kept, so the returned reference stays valid. Codes are compared
  // whole, so "441" does not match the row "44". The nullptr row takes any code containing "F1";
  // no other row's code contains it, so its place in the middle hides none of them.
  static const std::vector<DispatchRow> table = {
      {"11", Run<LoadCatalogue>, 1},
      {"13", Run<ShowDirectory>, 1},
      {"12", Run<NewCatalogue>, 1},
      {"14", Run<DeleteCatalogue>, 1},
      {"15", Run<RenameCatalogue>, 1},
      {"16", DosShellCommand, 1},
      {"21", Run<EditCard>, 2},
      {"22", NewIfOpen, kSameMenu},  // NewCard selects 2 when it stores a card
      {"23", Run<DeleteCard>, 2},
      {"24", Run<DuplicateCard>, 2},
      {"31", SearchCommand, 3},
      {"32", SearchCommand, 3},
      {"33", SearchCommand, 3},
      {"34", SearchCommand, 3},
      {"35", SearchCommand, 3},
      {"36", Run<NextCard>, 3},
      {"37", Run<PreviousCard>, 3},
      {"38", Run<FirstCard>, 3},
      {"39", LastIfOpen, kSameMenu},
      {"41", Run<MarkCurrent>, 4},
      {"42", Run<UnmarkCurrent>, 4},
      {"43", MarkByWordCommand, 4},
      {"44", MarkByWordCommand, 4},
      {"45", MarkByWordCommand, 4},
      {"46", MarkByWordCommand, 4},
      {"47", UnmarkAllCommand, 4},
      {"441", Run<MarkCurrent>, kSameMenu},
      {"442", Run<UnmarkCurrent>, kSameMenu},
      {"48", Run<NextMarked>, 4},
      {"49", Run<PreviousMarked>, 4},
      {"410", Run<ExportMarked>, 4},
      {nullptr, Help, kSameMenu},
      {"51", PrintJobCommand, 5},
      {"52", PrintJobCommand, 5},
      {"53", PrintJobCommand, 5},
      {"54", PrintJobCommand, 5},
      {"55", PrintJobCommand, 5},
      {"61", MenuColoursCommand, 6},
      {"62", MessageColoursCommand, 6},
      {"63", ToggleShadow, 6},
      {"64", Run<ShowInfo>, 6},
      {"INFO", Run<ShowInfo>, 6},
      {"ENDE", Quit, 7},
  };
  return table;
}

void ShowHelp(App& app, int major, int minor) {
  ShowHelpTopic({app.screen, app.keyboard, app.ttt, app.dialogs,
                 app.menu_state.message_foreground, app.menu_state.message_background},
                major, minor);
}

}  // namespace bukiva
