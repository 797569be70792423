// The DATEI item "OS shell".
#pragma once

#include "commands/app.hh"

namespace bukiva {

// The command interpreter, then DATEI preselected again.
void DosShellCommand(App& app);

}  // namespace bukiva
