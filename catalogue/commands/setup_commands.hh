// The SETUP menu's colour commands.
#pragma once

#include <string>

#include "catalogue/app.hh"

namespace bukiva {

// "61": the pull-down colours from the palette window.
void MenuColoursCommand(App& app, const std::string& code);
// "62": the message-window colours; the menus and the file picker take them over.
void MessageColoursCommand(App& app, const std::string& code);

}  // namespace bukiva
