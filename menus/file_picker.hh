// PickFile: the entries of a directory in a framed box of several columns, page by page; the
// user moves a highlight over them, descends into subdirectories and chooses a file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "menus/file_picker_layout.hh"
#include "screen/keyboard.hh"
#include "screen/screen.hh"

namespace bukiva {

// A word on a listed file for the info line (a file listed as a card file that is none, say);
// empty for none.
using FileNote = std::function<std::string(const std::string& name)>;

// The one-character result of a cancelled pick (or a choice on an empty page).
inline const std::string kPickEscape(1, '\x1b');

// The picker's own start-up for the run: the standard layout and the mouse dead zone.
void InitFilePicker(FilePickerLayout& layout, Keyboard& keyboard, bool monochrome);

// Lists directory (given with or without its trailing "/") through mask and returns the chosen
// file's name without path; kPickEscape when cancelled; the empty text when the directory
// cannot be entered. The process's current directory becomes the directory listed last (it
// follows the user into subdirectories, written back into directory with a trailing "/") and
// is not changed back. The layout is validated in place. note, when given, adds its word on
// the highlighted file to the info line.
std::string PickFile(Screen& screen, Keyboard& keyboard, FilePickerLayout& layout,
                     std::string& directory, std::string mask, const FileNote& note = {});

// The current directory of the process as the system gives it ("/" only for the root); the
// empty text when it has none any more (removed while the program was in it).
std::string CurrentDirectory();

}  // namespace bukiva
