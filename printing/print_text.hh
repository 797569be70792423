// The printed texts: the lines of a card block and the title line, as code page 437 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/card_record.hh"

namespace bukiva {

// A card's fields as views, taken from a card slot or from a CardRecord; valid as long as the
// slot or record they view.
using CardFields = std::array<std::string_view, kFieldCount>;
CardFields FieldsOfSlot(const uint8_t* slot);
CardFields FieldsOfCard(const CardRecord& card);

inline constexpr int kCardBlockLines = 23;
// Line 1 to 23 of the card block (number is the card's index + 1), into out (replaced).
void CardBlockLine(const CardFields& card, int32_t number, int line, std::string& out);
// Lines 2 to 23 as label and value, without copying (line 1 holds the number instead).
struct LineParts {
  std::string_view label, value;
};
LineParts CardBlockParts(const CardFields& card, int line);

inline constexpr size_t kTitleLineMaximum = 79;
// Author, ",", title, cut to 79 characters.
void TitleLine(std::string_view author, std::string_view title, std::string& out);

}  // namespace bukiva
