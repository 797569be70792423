#include "app/program.hh"

#include "commands/card_display.hh"
#include "commands/message_colours.hh"
#include "app/dispatch_table.hh"
#include "files/profile.hh"
#include "files/run_time_error.hh"
#include "menus/file_picker.hh"
#include "menus/main_screen.hh"
#include "menus/menu_bar.hh"
#include "text/cp437.hh"

namespace bukiva {

namespace {

void HandMenuColours(App& app) {
  const ColourSettings& c = app.session.colours;
  app.menu_state.menu_foreground = c.menu_foreground;
  app.menu_state.menu_background = c.menu_background;
  app.menu_state.shadow = c.shadow;
}

}  // namespace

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
  DrawMainScreen(app.screen, app.ttt);
  s.menu_to_open = 1;
  s.quit = false;
  HandMessageColoursToMenus(app);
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

void Dispatch(App& app, const std::string& code) {
  for (const DispatchRow& row : DispatchTable()) {
    if (!row.Matches(code)) continue;
    row.action(app, code);
    if (row.menu != kSameMenu) app.session.menu_to_open = row.menu;
    return;
  }
}

void RunMainLoop(App& app) {
  CatalogueSession& s = app.session;
  while (!s.quit) {
    s.command.clear();
    HandMenuColours(app);
    MenuContext menus{app.screen, app.keyboard, app.windows, app.menu_state,
                      [&app](int major, int minor) { ShowHelp(app, major, minor); }};
    s.command = RunMenuBar(menus, s.menu_to_open);
    Dispatch(app, s.command);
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
