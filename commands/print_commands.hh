// The dispatch action of AUSDRUCKEN.
#pragma once

#include "commands/app.hh"
#include "printing/print_command.hh"

namespace bukiva {

// One print job of AUSDRUCKEN, under the catalogue's shared lock.
void PrintJobCommand(App& app, PrintJob job);

}  // namespace bukiva
