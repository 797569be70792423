/*
 * Copies a text for a message, with escapes in place of whatever could steer the terminal.
 * ShownText walks it one UTF-8 sequence at a time, MustBeEscaped picks the characters to replace
 * and Escape spells them. The walk stops at the limit, so the rest is never read.
 */
#include "text/shown_text.hh"

#include <cstdint>
#include <cstdio>

#include "text/cp437.hh"

namespace bukiva {
namespace {

bool MustBeEscaped(char32_t ch) {
  return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) || ch == 0x061C || ch == 0x200E ||
         ch == 0x200F || (ch >= 0x2028 && ch <= 0x202E) || (ch >= 0x2066 && ch <= 0x2069);
}

std::string Escape(char32_t value) {
  char buffer[12];
  if (value <= 0xFF) {
    std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(value));
  } else {
    std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(value));
  }
  return buffer;
}

}  // namespace

std::string ShownText(std::string_view text, size_t max_chars) {
  std::string out;
  size_t shown = 0;
  for (size_t pos = 0; pos < text.size();) {
    // Tested before each character, so an escape begun at 59 of 60 is written whole and ends at
    // 63.
    if (shown >= max_chars) {
      out += "...";
      break;
    }
    char32_t ch = 0;
    const size_t length = Utf8SequenceAt(text, pos, ch);
    if (length == 0) {
      out += Escape(static_cast<uint8_t>(text[pos]));
      shown += 4;
      // Only one byte is passed, so a valid sequence right after a bad byte is still recognised.
      ++pos;
    } else if (MustBeEscaped(ch)) {
      const std::string escape = Escape(ch);
      out += escape;
      shown += escape.size();
      pos += length;
    } else {
      out.append(text, pos, length);
      ++shown;
      pos += length;
    }
  }
  return out;
}

std::string Quoted(std::string_view text) { return "\"" + ShownText(text) + "\""; }

}  // namespace bukiva
