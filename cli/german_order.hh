// German dictionary order (DIN 5007-1) and umlaut-tolerant search on code page 437 texts.
#pragma once

#include <string>
#include <string_view>

namespace bukiva::cli {

// Appends the sort key of a text: case ignored, ä/ö/ü as a/o/u, ß as ss, accents dropped. Keys
// compare bytewise; the key of a text never holds a 0 byte, so 0 can end a key segment.
void AppendSortKey(std::string& key, std::string_view cp437);
// Appends the key of a field sorted by value where it holds a number (Jahr, Seiten ...):
// empty first, then the numbers by value, then other texts in dictionary order.
void AppendNumberSortKey(std::string& key, std::string_view cp437);

// A text for searching: case ignored, ä/ö/ü as ae/oe/ue, ß as ss, accents dropped, so that
// "Müller" and "Mueller" meet.
std::string SearchFold(std::string_view cp437);

}  // namespace bukiva::cli
