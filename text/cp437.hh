// Code page 437 <-> Unicode. Texts stay code page 437 inside the program; conversion happens
// only at the terminal and at a spooler. Cp437Fallback, for terminals without UTF-8, is in
// cp437_fallback.cc.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bukiva {

char32_t Cp437ToUnicode(uint8_t code);
// Nothing when the character has no code page 437 code.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

std::string Utf8FromCp437(std::string_view cp437);
// Characters without a code page 437 code are dropped.
std::string Cp437FromUtf8(std::string_view utf8);

// Program texts are written in UTF-8 in the source and used as code page 437.
inline std::string Cp(std::string_view utf8) { return Cp437FromUtf8(utf8); }

void AppendUtf8(std::string& out, char32_t ch);
// The length of the valid UTF-8 sequence at pos (pos < text.size()) with its character in ch;
// 0 when the byte there starts none (an overlong form, a surrogate or a cut sequence included).
size_t Utf8SequenceAt(std::string_view text, size_t pos, char32_t& ch);
// The next character from pos on, moving pos past it; invalid bytes are skipped. Nothing at the
// end of the text.
std::optional<char32_t> NextUtf8(std::string_view text, size_t& pos);

// How a terminal without UTF-8 shows a code: acs is the VT100 line-drawing letter ('q' for a
// horizontal line, 'x' vertical, 'l' 'k' 'm' 'j' corners, 't' 'u' 'w' 'v' 'n' tees and cross,
// 'a' 'h' '0' shades and block, arrows and a few symbols) or 0 when there is none; ascii is
// always a printable stand-in. Double lines fall back to single ones.
struct Fallback {
  char ascii;
  char acs;
};
Fallback Cp437Fallback(uint8_t code);

}  // namespace bukiva
