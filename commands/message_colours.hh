// The message-window colours live in the session; the menus read them there, the file picker
// keeps its own copy for its frame, handed over at start and whenever the user changes them.
#pragma once

#include "commands/app.hh"

namespace bukiva {

void HandMessageColoursToPicker(App& app);

}  // namespace bukiva
