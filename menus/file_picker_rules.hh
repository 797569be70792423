// The file picker's pure rules: highlight moves, the parent of a directory, and the texts of
// the title and the info line.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "screen/keyboard.hh"

namespace bukiva {

// The highlighted entry after a move key, with n entries on a page of the given columns and
// rows; any other key leaves s as it is.
int MoveHighlight(KeyCode key, int s, int n, int columns, int rows);

// The directory above a directory text ending in "/": "/bib/daten/" gives "/bib", "/bib/"
// gives "/" (the root keeps its slash).
std::string ParentDirectory(std::string_view directory);

// " Directory " + directory + mask + " " when it fits into room cells, else " " + mask + " ".
std::string PickerTitle(std::string_view directory, std::string_view mask, int room);

// name, size, date and time, every number without leading zeros: "A.BIB  1152  5.3.92  9:7".
std::string FileInfoText(std::string_view name, uint64_t size, const std::tm& time);

}  // namespace bukiva
