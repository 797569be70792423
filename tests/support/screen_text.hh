// Reading the page back in tests: texts as UTF-8, attributes as numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/screen.hh"

namespace bukiva {

// Columns from..to of a row, as UTF-8.
std::string RowText(const Screen& screen, int row, int from = 1, int to = kScreenColumns);
uint8_t AttrAt(const Screen& screen, int column, int row);
// Attributes of columns from..to as runs "attr*count" joined by blanks, e.g. "112*3 31*5".
std::string AttrRow(const Screen& screen, int row, int from = 1, int to = kScreenColumns);
// The whole page, one numbered row a line, for failure messages.
std::string DumpScreen(const Screen& screen);
// count copies of a UTF-8 text, for expected rows of frame lines and shades.
std::string Repeat(std::string_view utf8, int count);
// True when some row holds the UTF-8 text.
bool ScreenContains(const Screen& screen, std::string_view utf8);

}  // namespace bukiva
