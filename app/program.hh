// Program start, the main loop with its command table, and the end.
#pragma once

#include <string>

#include "commands/app.hh"
#include "menus/command_codes.hh"
#include "menus/menu_context.hh"

namespace bukiva {

// Defaults, profile, main screen, the catalogue worked on last.
void StartUp(App& app);
// What the menu bar works with: the page, the input, the colours and the commands of the App.
MenuContext MenuContextOf(App& app);
// Carries out one command code of the menu bar (a name of codes::).
void Dispatch(App& app, const std::string& code);
// Menu bar and dispatch until the quit question is answered with yes.
void RunMainLoop(App& app);
// Profile written, screen cleared, farewell line.
void EndProgram(App& app);

// The whole run: StartUp, RunMainLoop, EndProgram.
void RunProgram(App& app);

}  // namespace bukiva
