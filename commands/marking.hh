// The commands of MARKIEREN that set, clear and follow marks (the export of the marked cards is
// in export_marked.hh).
#pragma once

#include <string>

#include "commands/app.hh"
#include "files/word_match.hh"

namespace bukiva {

// Marks the current card; an already marked card only beeps.
void MarkCurrent(App& app);
// Clears the current card's mark; an unmarked card only beeps.
void UnmarkCurrent(App& app);
// Marks the cards whose field holds the word asked for. Only adds marks.
void MarkByWord(App& app, MarkField field);
// Rewrites the mark file with records 0 to the last index, all unmarked.
void UnmarkAll(const std::string& card_file);
// The nearest marked card after / before the current card becomes current.
void NextMarked(App& app);
void PreviousMarked(App& app);

}  // namespace bukiva
