#include "app/program.hh"

#include "app/command_table.hh"
#include "commands/card_display.hh"
#include "commands/message_colours.hh"
#include "files/profile.hh"
#include "files/run_time_error.hh"
#include "menus/file_picker.hh"
#include "menus/main_screen.hh"
#include "menus/menu_bar.hh"
#include "menus/menu_tables.hh"
#include "text/cp437.hh"

namespace bukiva {

void StartUp(App& app) {
  CatalogueSession& s = app.session;
  app.screen.CursorHide();
  s.CloseCatalogue();
  s.current_card = 0;
  s.colours = ColourSettings::Defaults(app.screen.Monochrome());
  // Held as an absolute path: the directory view may move the process before the end.
  s.profile_directory = CurrentDirectory();
  ReadProfile(s);
  // The profile's catalogue name is relative to the directory the profile lies in.
  if (s.CatalogueOpen()) s.catalogue_directory = s.profile_directory;
  // A damaged profile may hold a negative card; no slot lies before card 0.
  if (s.current_card < 0) s.current_card = 0;
  DrawMainScreen(app.screen, app.nested);
  app.loop.menu_to_open = kMenuDatei;
  app.loop.quit = false;
  if (s.CatalogueOpen()) {
    const int32_t wanted = s.current_card;
    ShowCard(app, wanted);
    // The catalogue shrank since the profile was written: the step back leaves a current card
    // that is not on the screen, and editing or deleting would hit a card the user never saw.
    if (s.CatalogueOpen() && wanted > s.last_index) {
      s.current_card = s.last_index;
      ShowCard(app, s.current_card);
    }
  }
  HandMessageColoursToPicker(app);
}

MenuContext MenuContextOf(App& app) {
  return {app.screen, app.keyboard, app.windows, app.session.colours, ShownCommands(),
          [&app](const std::string& help_key) { ShowHelp(app, help_key); }};
}

void Dispatch(App& app, const std::string& code) {
  if (const Command* command = CommandFor(code)) {
    command->action(app);
    if (command->then_menu != kSameMenu) app.loop.menu_to_open = command->then_menu;
  } else if (code.find(codes::kHelp) != std::string::npos) {
    ShowHelpForCode(app, code);
  }
}

void RunMainLoop(App& app) {
  MainLoopState& loop = app.loop;
  while (!loop.quit) {
    loop.command.clear();
    MenuContext menus = MenuContextOf(app);
    loop.command = RunMenuBar(menus, loop.menu_to_open);
    Dispatch(app, loop.command);
  }
}

void EndProgram(App& app) {
  const ScreenSnapshot screen = app.screen.SaveAll();
  app.StatusBox(Cp("Erstelle Profildatei..."));
  try {
    WriteProfile(app.session);
  } catch (const RunTimeError& error) {
    // A write-protected profile or file system keeps the profile of the last end; nothing
    // else is lost, so the end stays a normal one.
    if (error.code != 5) throw;
    app.screen.RestoreAll(screen);
    app.Message(Cp("Profildatei schreibgeschützt: Einstellungen nicht gesichert."));
  }
  app.screen.RestoreAll(screen);
  app.screen.ClearArea(1, 1, 80, 25, 7, 0);
  app.screen.WriteAt(57, 23, 7, 0, Cp("bis zum nächsten Mal..."));
  app.screen.MoveCursor(1, 24);
}

void RunProgram(App& app) {
  StartUp(app);
  RunMainLoop(app);
  EndProgram(app);
}

}  // namespace bukiva
