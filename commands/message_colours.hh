// The message-window colours live in the session; the menus and the file picker keep their own
// copies, handed over at start and whenever the user changes them.
#pragma once

#include "commands/app.hh"

namespace bukiva {

void HandMessageColoursToMenus(App& app);
void HandMessageColoursToPicker(App& app);

}  // namespace bukiva
