// The small prompt for a file name of up to 8 characters, used by the export of marked cards
// and by the catalogue commands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/app.hh"
#include "text/cp437.hh"

namespace bukiva {

struct FileNameAnswer {
  std::string text;       // code page 437, as typed over the starting blank
  uint8_t exit_code = 0;  // 13 Enter, 27 Esc, or the scan code of another exit key

  // Esc, an empty text and the starting blank left alone all mean that no name was given.
  bool NoName() const { return exit_code == 27 || text.empty() || text == " "; }
  // The name as it goes to the disk: in UTF-8, as the file picker shows and returns names.
  std::string DiskName() const { return Utf8FromCp437(text); }
};

// label: code page 437, shown above the input field.
FileNameAnswer AskFileName(App& app, std::string_view label);

}  // namespace bukiva
