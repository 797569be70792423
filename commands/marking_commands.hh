// Dispatch actions of the marking rows that do more than call one command.
#pragma once

#include "commands/app.hh"

namespace bukiva {

// Marking by word (the kind of MarkByWord), then the current card again.
void MarkByWordCommand(App& app, int kind);
// Clears every mark; asks first.
void UnmarkAllCommand(App& app);

}  // namespace bukiva
