// One imported value on its way into a card field: UTF-8 to code page 437, text the code page
// lacks transliterated to Latin, the spreadsheet quoting ="..." removed, cut at the field's
// length.
#pragma once

#include <string>
#include <string_view>

#include "text/transliteration.hh"

namespace bukiva {

struct ImportedValue {
  std::string cp437;       // what goes into the field
  bool transliterated = false;  // a character was replaced or dropped
  bool cut = false;             // longer than the field's maximum
};

// maximum: the field's length in characters; 0 for no limit. Text that code page 437 holds
// (ASCII, umlauts, é, ñ, ß, ½, box drawing) passes unchanged and never reaches ICU; a word of
// another script becomes Latin as a whole ("Σωκράτης" gives "Sokrates"), a letter or sign the
// code page lacks its ASCII stand-in ("ő" "o", "€" "EUR"). The transliteration happens before
// the cut, so a long Cyrillic title keeps 50 Latin letters.
ImportedValue ImportValue(std::string_view utf8, int maximum, const Transliteration& latin);
// For a single value: builds the transliteration only when the value needs it.
ImportedValue ImportValue(std::string_view utf8, int maximum);

// A value written as ="..." by a spreadsheet loses that quoting.
std::string_view StripSpreadsheetQuoting(std::string_view value);

}  // namespace bukiva
