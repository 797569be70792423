// The SETUP menu's colour commands.
#pragma once

#include "commands/app.hh"

namespace bukiva {

// Pop-up-Menü: the pull-down colours from the palette window.
void MenuColoursCommand(App& app);
// Nachrichten: the message-window colours; the menus and the file picker take them over.
void MessageColoursCommand(App& app);

}  // namespace bukiva
