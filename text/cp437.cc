/*
 * Converts between code page 437 and UTF-8, one character at a time by way of Unicode code points.
 * Towards Unicode a table of 256 entries is indexed directly; the way back keeps ASCII as it is
 * and searches a sorted table derived from the first one. The UTF-8 part decodes strictly and
 * skips invalid bytes one at a time. The two directions are not exact inverses: "\r" becomes code
 * 13, but code 13 becomes the note U+266A.
 */
#include "text/cp437.hh"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace bukiva {
namespace {

// Code 0 shows as a blank; 1-31 and 127 are the glyphs the PC screen shows for them.
constexpr std::array<char32_t, 256> kUnicode = [] {
  std::array<char32_t, 256> t{};
  constexpr char32_t low[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  constexpr char32_t high[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
      0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
      0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
      0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
      0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
      0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
      0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
      0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
      0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
      0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
      0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
  for (int i = 0; i < 32; ++i) t[i] = low[i];
  for (int i = 32; i < 127; ++i) t[i] = static_cast<char32_t>(i);
  t[127] = 0x2302;
  for (int i = 0; i < 128; ++i) t[128 + i] = high[i];
  return t;
}();

using Pair = std::pair<char32_t, uint8_t>;

// Everything above ASCII, sorted by code point, plus look-alikes that people type for the
// same character.
const std::vector<Pair>& ReverseTable() {
  static const std::vector<Pair> table = [] {
    std::vector<Pair> t;
    // Code 0 is left out because it shows as a blank, and a blank must turn into 32. Codes 1 to 31
    // and 127 go in under their glyphs, so U+266A finds 13.
    for (int code = 1; code < 256; ++code) {
      if (kUnicode[code] >= 0x80 || code < 32 || code == 127)
        t.emplace_back(kUnicode[code], static_cast<uint8_t>(code));
    }
    // These extra pairs work in one direction only: beta is stored as 225, but 225 is always shown
    // as sharp s.
    t.emplace_back(0x03B2, 225);  // beta for sharp s
    t.emplace_back(0x03BC, 230);  // Greek mu for micro sign
    t.emplace_back(0x2126, 234);  // ohm sign
    t.emplace_back(0x2205, 237);  // empty set
    t.emplace_back(0x2208, 238);  // element of
    t.emplace_back(0x2211, 228);  // n-ary sum
    // The codes do not follow code point order, and the binary search in UnicodeToCp437 needs a
    // sorted table.
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) { return kUnicode[code]; }

std::optional<uint8_t> UnicodeToCp437(char32_t ch) {
  // ASCII, control characters included, stays itself: "\r" is Enter, "\x1b" Esc.
  if (ch < 0x80) return static_cast<uint8_t>(ch);
  const auto& table = ReverseTable();
  // With 0 as its second part the key sorts before any entry for the same character, so
  // lower_bound lands on that entry if there is one.
  auto it = std::lower_bound(table.begin(), table.end(), Pair{ch, 0});
  if (it != table.end() && it->first == ch) return it->second;
  return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t ch) {
  // Surrogates and values beyond Unicode have no valid UTF-8 form; the replacement character keeps
  // the output well-formed.
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    // For U+00FC the upper bits give 0xC3 and the lower six 0xBC.
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// Returns the length of the sequence at pos, or 0 if it is invalid. The caller must make sure that
// pos lies inside the text, and must not use ch after a 0, since it may hold a partial value.
size_t Utf8SequenceAt(std::string_view text, size_t pos, char32_t& ch) {
  const auto lead = static_cast<uint8_t>(text[pos]);
  size_t extra;
  char32_t min;
  if (lead < 0x80) {
    ch = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    // min is the smallest value that needs this length; the check at the end uses it to reject
    // overlong forms such as C0 80 for 0.
    extra = 1, ch = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, ch = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, ch = lead & 0x07, min = 0x10000;
  } else {
    return 0;  // a stray continuation byte or an invalid lead byte
  }
  // A sequence cut off by the end of the text is invalid: E2 82 at position 0 would need index 2,
  // but the size is 2.
  if (pos + extra >= text.size()) return 0;
  for (size_t i = 1; i <= extra; ++i) {
    const auto next = static_cast<uint8_t>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return 0;
    ch = (ch << 6) | (next & 0x3F);
  }
  if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  return extra + 1;
}

// Moves pos past the character it returns, so repeated calls walk through the text; an empty
// result means the end was reached.
std::optional<char32_t> NextUtf8(std::string_view text, size_t& pos) {
  while (pos < text.size()) {
    char32_t ch;
    const size_t length = Utf8SequenceAt(text, pos, ch);
    if (length == 0) {
      ++pos;  // skip the invalid byte only; what follows may start a valid sequence
      continue;
    }
    pos += length;
    return ch;
  }
  return std::nullopt;
}

std::string Utf8FromCp437(std::string_view cp437) {
  std::string out;
  // This is only a lower bound, as codes from 128 up take two or three bytes.
  out.reserve(cp437.size());
  for (char c : cp437) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::string Cp437FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (auto ch = NextUtf8(utf8, pos)) {
    // A character without a code, such as the euro sign, is dropped without a substitute, so the
    // result can be shorter than the text had characters.
    if (auto code = UnicodeToCp437(*ch)) out += static_cast<char>(*code);
  }
  return out;
}

}  // namespace bukiva
