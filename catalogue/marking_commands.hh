// The dispatch actions of SUCHFUNKTIONEN's searches and of MARKIEREN: each carries out its
// command and sets the menu to preselect afterwards.
#pragma once

#include <string>

#include "catalogue/app.hh"

namespace bukiva {

// "31" ... "35": the kind is the code's second digit.
void SearchCommand(App& app, const std::string& code);
void MarkCurrentCommand(App& app, const std::string& code);    // "41"; "441" keeps the menu
void UnmarkCurrentCommand(App& app, const std::string& code);  // "42"; "442" keeps the menu
// "43" ... "46": kinds 1 to 4.
void MarkByWordCommand(App& app, const std::string& code);
void UnmarkAllCommand(App& app, const std::string& code);       // "47"
void NextMarkedCommand(App& app, const std::string& code);      // "48"
void PreviousMarkedCommand(App& app, const std::string& code);  // "49"
void ExportMarkedCommand(App& app, const std::string& code);    // "410"

}  // namespace bukiva
