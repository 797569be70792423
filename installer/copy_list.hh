// The delivered files in the order they are copied, and the line that shows each copy.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bukiva {

struct DeliveredFile {
  std::string display;  // the name on the copy screen, upper case
  std::string local;    // the file's name here: in the distribution and, lower case, the target
};

// In copy order. Files without a counterpart on this system keep their place under their lower
// case name; they are absent from the distribution and so skipped.
const std::vector<DeliveredFile>& CopyList();

// The entry of directory whose name matches name without regard to letter case (an exact match
// first); nothing when there is none.
std::optional<std::string> FindInDirectory(const std::string& directory, const std::string& name);

// directory + "/" + name, without doubling a trailing slash.
std::string JoinPath(std::string_view directory, std::string_view name);

// "SOURCE/NAME -> TARGET/NAME".
std::string CopyLine(std::string_view source_dir, std::string_view target, std::string_view name);

// Where the copy line starts on row 21 and what is written there: centred by
// (80 - length) div 2; a line too long for the frame keeps its end behind "...".
struct PlacedLine {
  int column;
  std::string text;
};
PlacedLine PlaceCopyLine(std::string_view line);

}  // namespace bukiva
