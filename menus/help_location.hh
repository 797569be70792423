// Where the help file is read from: the user's directory first, else the installed copy.
#pragma once

#include <string>

namespace bukiva {

// The installed data of a program started from PREFIX/bin: PREFIX/share/bukiva, found beside the
// running program so a relocated installation works too; the directory compiled in when the
// program's own path cannot be read. A program run from its build or distribution directory
// gets a directory that does not exist.
std::string InstalledDataDirectory();

// BUKIVA.HLP in the current directory (any letter case), else in installed_dir; empty when
// neither holds one.
std::string FindHelpFile(const std::string& installed_dir);

}  // namespace bukiva
