// Dispatch actions of the search and marking rows that do more than call one command.
#pragma once

#include <string>

#include "catalogue/app.hh"

namespace bukiva {

// "31" ... "35": the second digit is the kind of search.
void SearchCommand(App& app, const std::string& code);
// "43" ... "46": marking by word, then the current card again.
void MarkByWordCommand(App& app, const std::string& code);
// "47": asks first.
void UnmarkAllCommand(App& app, const std::string& code);

}  // namespace bukiva
