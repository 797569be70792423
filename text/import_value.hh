// One imported value on its way into a card field: UTF-8 to code page 437, characters the code
// page lacks transliterated, the spreadsheet quoting ="..." removed, cut at the field's length.
#pragma once

#include <string>
#include <string_view>

namespace bukiva {

struct ImportedValue {
  std::string cp437;       // what goes into the field
  bool transliterated = false;  // a character was replaced or dropped
  bool cut = false;             // longer than the field's maximum
};

// maximum: the field's length in characters; 0 for no limit.
ImportedValue ImportValue(std::string_view utf8, int maximum);

// A value written as ="..." by a spreadsheet loses that quoting.
std::string_view StripSpreadsheetQuoting(std::string_view value);

}  // namespace bukiva
