// Text helpers on code page 437 byte strings that need no page: shared by the screen, the files
// layer and the command line, so this unit depends on nothing else of the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bukiva {

// The text centred in a field of width cells filled with fill; a longer text keeps its middle.
std::string CentreInField(std::string_view text, int width, char fill);
// ASCII letters only: umlauts stay as they are, as the PC's UpCase did.
std::string UpperCase(std::string_view text);
// The text without the blanks at its ends.
std::string_view TrimBlanks(std::string_view text);
// A whole text as a signed 32-bit number; anything that is not one (or overflows) gives 0.
int32_t TextToNumber(std::string_view text);

}  // namespace bukiva
