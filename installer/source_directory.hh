// Where the installer takes the delivered files from.
#pragma once

#include <string>
#include <string_view>

namespace bukiva {

// The program's own directory when it holds delivered files besides the program (a distribution
// directory); otherwise installed_relative below it (bin/../share/bukiva of an installed system)
// when that holds them; otherwise the program's directory, whose missing files are skipped.
std::string ChooseSourceDirectory(const std::string& program_dir,
                                  std::string_view installed_relative);

}  // namespace bukiva
