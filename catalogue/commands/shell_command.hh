// The DATEI item "OS shell".
#pragma once

#include <string>

#include "catalogue/app.hh"

namespace bukiva {

// "16": the command interpreter, then DATEI preselected again.
void DosShellCommand(App& app, const std::string& code);

}  // namespace bukiva
