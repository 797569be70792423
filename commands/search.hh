// The search commands of SUCHFUNKTIONEN, with the prompt for a search word (used by marking by
// word too) and the continue-or-cancel choice on row 25.
#pragma once

#include <optional>
#include <string>

#include "commands/app.hh"
#include "files/word_match.hh"

namespace bukiva {

// The word typed in the prompt box; nothing after Esc or for an empty text. The starting blank
// left as it is counts as a word.
std::optional<std::string> AskSearchWord(App& app);

inline constexpr int kContinue = 1;
inline constexpr int kCancel = 2;
// WEITERSUCHEN (kContinue) or ABBRECHEN (kCancel), chosen on row 25.
int AskContinue(App& app);

// Presents every hit in the fields of the kind (files/word_match.hh) from the first card on,
// until the user cancels or the last card is passed.
void SearchCards(App& app, SearchKind kind);

}  // namespace bukiva
