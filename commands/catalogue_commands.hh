// The DATEI commands on whole catalogues: load, new, view a directory, delete and rename.
#pragma once

#include <string>
#include <string_view>

#include "commands/app.hh"

namespace bukiva {

void LoadCatalogue(App& app);
void ShowDirectory(App& app);
void NewCatalogue(App& app);
void DeleteCatalogue(App& app);
void RenameCatalogue(App& app);

// A typed name with the given extension: up to and including its first "." (a typed extension
// is replaced), or the name, "." and the extension. Empty for a name that is none in the current
// directory: one with a "/" or nothing before its first ".".
std::string FormCatalogueName(std::string_view typed, std::string_view extension);

// Row 25 while the file picker runs: the arrows, Enter and Esc.
void ShowPickerKeyHelp(Screen& screen);

}  // namespace bukiva
