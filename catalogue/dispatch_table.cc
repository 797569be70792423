#include "catalogue/dispatch_table.hh"

#include "catalogue/card_commands.hh"
#include "catalogue/card_display.hh"
#include "catalogue/catalogue_commands.hh"
#include "catalogue/info_window.hh"
#include "catalogue/marking_commands.hh"
#include "catalogue/print_commands.hh"
#include "catalogue/setup_commands.hh"
#include "catalogue/shell_command.hh"
#include "menus/help_viewer.hh"
#include "screen/cp437.hh"

namespace bukiva {

namespace {

void SetMenu(App& app, int menu) { app.session.menu_to_open = menu; }

void Load(App& app, const std::string&) {
  LoadCatalogue(app);
  SetMenu(app, 1);
}
void Directory(App& app, const std::string&) {
  ShowDirectory(app);
  SetMenu(app, 1);
}
void NewFile(App& app, const std::string&) {
  NewCatalogue(app);
  SetMenu(app, 1);
}
void DeleteFile(App& app, const std::string&) {
  DeleteCatalogue(app);
  SetMenu(app, 1);
}
void RenameFile(App& app, const std::string&) {
  RenameCatalogue(app);
  SetMenu(app, 1);
}
void Info(App& app, const std::string&) {
  ShowInfo(app);
  SetMenu(app, 6);
}

void Edit(App& app, const std::string&) {
  EditCard(app);
  SetMenu(app, 2);
}
void New(App& app, const std::string&) {
  if (!app.session.CatalogueOpen()) {
    app.Message(Cp("Keine Datei in Bearbeitung."));
    return;
  }
  NewCard(app);
}
void Delete(App& app, const std::string&) {
  DeleteCard(app);
  SetMenu(app, 2);
}
void Duplicate(App& app, const std::string&) {
  DuplicateCard(app);
  SetMenu(app, 2);
}

void Next(App& app, const std::string&) {
  NextCard(app);
  SetMenu(app, 3);
}
void Previous(App& app, const std::string&) {
  PreviousCard(app);
  SetMenu(app, 3);
}
void First(App& app, const std::string&) {
  FirstCard(app);
  SetMenu(app, 3);
}
void Last(App& app, const std::string&) {
  if (!app.session.CatalogueOpen()) {
    app.Message(Cp("Keine Datei in Bearbeitung."));
    return;
  }
  LastCard(app);
  SetMenu(app, 3);
}

// "F10" and a menu digit from the bar, "F1" with a topic from elsewhere: the third and fourth
// characters are the topic numbers, a non-digit counting as 0.
void Help(App& app, const std::string& code) {
  const auto digit = [&code](size_t i) {
    return i < code.size() && code[i] >= '0' && code[i] <= '9' ? code[i] - '0' : 0;
  };
  const int major = digit(2);
  const int minor = digit(3);
  ShowHelp(app, major, minor);
  SetMenu(app, major != 0 ? major : minor);
}

void ToggleShadow(App& app, const std::string&) {
  int& shadow = app.session.colours.shadow;
  shadow = shadow == 1 ? 0 : 1;
  SetMenu(app, 6);
}

void Quit(App& app, const std::string&) {
  if (app.AskYesNo(Cp(" Wollen Sie \"BUKIVA\" beenden ? ")) == 1) app.session.quit = true;
  SetMenu(app, 7);
}

}  // namespace

const std::vector<DispatchRow>& DispatchTable() {
  static const std::vector<DispatchRow> table = {
      {"11", Load},
      {"13", Directory},
      {"12", NewFile},
      {"14", DeleteFile},
      {"15", RenameFile},
      {"16", DosShellCommand},
      {"21", Edit},
      {"22", New},
      {"23", Delete},
      {"24", Duplicate},
      {"31", SearchCommand},
      {"32", SearchCommand},
      {"33", SearchCommand},
      {"34", SearchCommand},
      {"35", SearchCommand},
      {"36", Next},
      {"37", Previous},
      {"38", First},
      {"39", Last},
      {"41", MarkCurrentCommand},
      {"42", UnmarkCurrentCommand},
      {"43", MarkByWordCommand},
      {"44", MarkByWordCommand},
      {"45", MarkByWordCommand},
      {"46", MarkByWordCommand},
      {"47", UnmarkAllCommand},
      {"441", MarkCurrentCommand},
      {"442", UnmarkCurrentCommand},
      {"48", NextMarkedCommand},
      {"49", PreviousMarkedCommand},
      {"410", ExportMarkedCommand},
      {nullptr, Help},
      {"51", PrintJobCommand},
      {"52", PrintJobCommand},
      {"53", PrintJobCommand},
      {"54", PrintJobCommand},
      {"55", PrintJobCommand},
      {"61", MenuColoursCommand},
      {"62", MessageColoursCommand},
      {"63", ToggleShadow},
      {"64", Info},
      {"INFO", Info},
      {"ENDE", Quit},
  };
  return table;
}

void HandMessageColoursToPicker(App& app) {
  app.file_picker.SetMessageColours(app.session.colours.message_foreground,
                                    app.session.colours.message_background,
                                    app.screen.Monochrome());
}

void ShowHelp(App& app, int major, int minor) {
  ShowHelpTopic({app.screen, app.keyboard, app.ttt, app.dialogs,
                 app.menu_state.message_foreground, app.menu_state.message_background},
                major, minor);
}

}  // namespace bukiva
