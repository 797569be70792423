// Code page 437 <-> Unicode. Texts stay code page 437 inside the program; conversion happens
// only at the terminal and at a spooler.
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

}  // namespace bukiva
