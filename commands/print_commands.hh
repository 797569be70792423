// The dispatch action of AUSDRUCKEN.
#pragma once

#include "commands/app.hh"

namespace bukiva {

// One print job of PrintCommand (1 the current card ... 5 the marked titles).
void PrintJobCommand(App& app, int job);

}  // namespace bukiva
