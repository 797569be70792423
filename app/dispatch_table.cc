/*
 * Pairs menu codes with the functions that carry them out and with the menu to preselect
 * afterwards. DispatchRow::Matches tests a code against one row, and the rows are meant to be
 * tried from the top. Run and With adapt commands of different shapes to the one signature a row
 * can store; of the actions here only Help reads the code text it is given. Results go back
 * through app.session, in menu_to_open and quit.
 */
#include "app/dispatch_table.hh"

#include "commands/card_commands.hh"
#include "commands/card_display.hh"
#include "commands/catalogue_commands.hh"
#include "commands/export_marked.hh"
#include "commands/info_window.hh"
#include "commands/marking.hh"
#include "commands/marking_commands.hh"
#include "commands/print_commands.hh"
#include "commands/search.hh"
#include "commands/setup_commands.hh"
#include "commands/shell_command.hh"
#include "menus/command_codes.hh"
#include "menus/help_viewer.hh"
#include "text/cp437.hh"

namespace bukiva {

namespace {

// A command that needs nothing but the App.
template <void (*Command)(App&)>
void Run(App& app, const std::string&) {
  Command(app);
}

// A command with its parameter (the kind of search, the print job, ...) bound in the row.
template <void (*Command)(App&, int), int kParameter>
void With(App& app, const std::string&) {
  // What the number means belongs to the command, so numbers must not be carried from one group of
  // rows to another: 4 is the ISBN search for SearchCards but the borrower field for
  // MarkByWordCommand.
  Command(app, kParameter);
}

// kNewCard and kLastCard are the rows whose command the dispatcher guards itself.
void NewIfOpen(App& app, const std::string&) {
  if (!app.RequireCatalogue()) return;
  NewCard(app);
}
// The row holds kSameMenu and the menu is set here, past the guard, so that the selection does not
// move to 3 when no catalogue is open.
void LastIfOpen(App& app, const std::string&) {
  if (!app.RequireCatalogue()) return;
  LastCard(app);
  app.session.menu_to_open = 3;
}

// A help code (codes::HelpCode): the third and fourth characters are the topic numbers, a
// non-digit counting as 0; the bar sends major 0 and its selected menu.
void Help(App& app, const std::string& code) {
  const auto digit = [&code](size_t i) {
    // The length is tested before the character is read, so a short code gives 0 rather than a
    // read past its end.
    return i < code.size() && code[i] >= '0' && code[i] <= '9' ? code[i] - '0' : 0;
  };
  const int major = digit(2);
  const int minor = digit(3);
  ShowHelp(app, major, minor);
  // An item's topic selects the menu the item is in: '4' and '2' give menu 4. From the bar, '0'
  // and '4' give menu 4 as well, taken from minor.
  app.session.menu_to_open = major != 0 ? major : minor;
}

void ToggleShadow(App& app, const std::string&) {
  int& shadow = app.session.colours.shadow;
  // Any value other than 1 becomes 1, so the setting is 0 or 1 afterwards.
  shadow = shadow == 1 ? 0 : 1;
}

void Quit(App& app, const std::string&) {
  if (app.AskYesNo(Cp(" Wollen Sie \"BUKIVA\" beenden ? ")) == 1) app.session.quit = true;
}

}  // namespace

const std::vector<DispatchRow>& DispatchTable() {
  // Order matters around the nullptr row: it matches any code containing codes::kHelp, so when the
  // rows are tried from the top, those below it see only codes without that text.
  static const std::vector<DispatchRow> table = {
      {codes::kLoadCatalogue, Run<LoadCatalogue>, 1},
      {codes::kShowDirectory, Run<ShowDirectory>, 1},
      {codes::kNewCatalogue, Run<NewCatalogue>, 1},
      {codes::kDeleteCatalogue, Run<DeleteCatalogue>, 1},
      {codes::kRenameCatalogue, Run<RenameCatalogue>, 1},
      {codes::kOsShell, Run<DosShellCommand>, 1},
      {codes::kEditCard, Run<EditCard>, 2},
      {codes::kNewCard, NewIfOpen, kSameMenu},  // NewCard selects 2 when it stores a card
      {codes::kDeleteCard, Run<DeleteCard>, 2},
      {codes::kDuplicateCard, Run<DuplicateCard>, 2},
      {codes::kSearchAuthor, With<SearchCards, 1>, 3},
      {codes::kSearchTitle, With<SearchCards, 2>, 3},
      {codes::kSearchSubject, With<SearchCards, 3>, 3},
      {codes::kSearchIsbn, With<SearchCards, 4>, 3},
      {codes::kSearchBorrower, With<SearchCards, 5>, 3},
      {codes::kNextCard, Run<NextCard>, 3},
      {codes::kPreviousCard, Run<PreviousCard>, 3},
      {codes::kFirstCard, Run<FirstCard>, 3},
      {codes::kLastCard, LastIfOpen, kSameMenu},
      {codes::kMarkCard, Run<MarkCurrent>, 4},
      {codes::kUnmarkCard, Run<UnmarkCurrent>, 4},
      {codes::kMarkByAuthor, With<MarkByWordCommand, 1>, 4},
      {codes::kMarkByTitle, With<MarkByWordCommand, 2>, 4},
      {codes::kMarkBySubject, With<MarkByWordCommand, 3>, 4},
      {codes::kMarkByBorrower, With<MarkByWordCommand, 4>, 4},
      {codes::kUnmarkAll, Run<UnmarkAllCommand>, 4},
      {codes::kMarkCardKey, Run<MarkCurrent>, kSameMenu},
      {codes::kUnmarkCardKey, Run<UnmarkCurrent>, kSameMenu},
      {codes::kNextMarked, Run<NextMarked>, 4},
      {codes::kPreviousMarked, Run<PreviousMarked>, 4},
      {codes::kExportMarked, Run<ExportMarked>, 4},
      {nullptr, Help, kSameMenu},
      {codes::kPrintCard, With<PrintJobCommand, 1>, 5},
      {codes::kPrintAllCards, With<PrintJobCommand, 2>, 5},
      {codes::kPrintMarkedCards, With<PrintJobCommand, 3>, 5},
      {codes::kPrintTitleList, With<PrintJobCommand, 4>, 5},
      {codes::kPrintMarkedTitleList, With<PrintJobCommand, 5>, 5},
      {codes::kMenuColours, Run<MenuColoursCommand>, 6},
      {codes::kMessageColours, Run<MessageColoursCommand>, 6},
      {codes::kToggleShadow, ToggleShadow, 6},
      {codes::kInfo, Run<ShowInfo>, 6},
      {codes::kInfoKey, Run<ShowInfo>, 6},
      {codes::kQuit, Quit, 7},
  };
  return table;
}

void ShowHelp(App& app, int major, int minor) {
  ShowHelpTopic({app.screen, app.keyboard, app.ttt, app.dialogs,
                 app.menu_state.message_foreground, app.menu_state.message_background},
                major, minor);
}

}  // namespace bukiva
