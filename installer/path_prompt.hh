// The target path, read with the console's line input at a fixed place.
#pragma once

#include <string>

#include "screen/keyboard.hh"
#include "screen/screen.hh"

namespace bukiva {

inline constexpr int kLongestPath = 255;

// Reads one line in the field of `width` cells from (column, row): typed characters echo in the
// given attribute, a line longer than the field scrolls within it (its end stays in view),
// Backspace takes the last one back, Enter ends. An empty line is asked again at the same place.
// Other keys and the mouse do nothing. Code page 437.
std::string ReadConsoleLine(Screen& screen, Keyboard& keyboard, int column, int row, int width,
                            uint8_t attr);

}  // namespace bukiva
