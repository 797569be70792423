// Dispatch actions of the marking rows that do more than call one command.
#pragma once

#include "commands/app.hh"
#include "files/word_match.hh"

namespace bukiva {

// Marking by word in the field, then the current card again.
void MarkByWordCommand(App& app, MarkField field);
// Clears every mark; asks first.
void UnmarkAllCommand(App& app);

}  // namespace bukiva
