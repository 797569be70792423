#include "text/shown_text.hh"

#include <cstdint>
#include <cstdio>

namespace bukiva {
namespace {

// The character of a valid UTF-8 sequence at pos and its length; length 0 for a byte that
// starts none.
struct Decoded {
  char32_t ch = 0;
  size_t length = 0;
};

Decoded DecodeAt(std::string_view text, size_t pos) {
  const auto lead = static_cast<uint8_t>(text[pos]);
  if (lead < 0x80) return {lead, 1};
  size_t extra;
  char32_t ch;
  char32_t min;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, ch = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, ch = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, ch = lead & 0x07, min = 0x10000;
  } else {
    return {};
  }
  if (pos + extra >= text.size()) return {};
  for (size_t i = 1; i <= extra; ++i) {
    const auto next = static_cast<uint8_t>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return {};
    ch = (ch << 6) | (next & 0x3F);
  }
  if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return {};
  return {ch, extra + 1};
}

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
    if (shown >= max_chars) {
      out += "...";
      break;
    }
    const Decoded decoded = DecodeAt(text, pos);
    if (decoded.length == 0) {
      out += Escape(static_cast<uint8_t>(text[pos]));
      shown += 4;
      ++pos;
    } else if (MustBeEscaped(decoded.ch)) {
      const std::string escape = Escape(decoded.ch);
      out += escape;
      shown += escape.size();
      pos += decoded.length;
    } else {
      out.append(text, pos, decoded.length);
      ++shown;
      pos += decoded.length;
    }
  }
  return out;
}

std::string Quoted(std::string_view text) { return "\"" + ShownText(text) + "\""; }

}  // namespace bukiva
