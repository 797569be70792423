/*
 * Turns the bytes of an imported file into UTF-8. With kAuto, DecodeInput looks for a UTF-16
 * byte-order mark first, then asks IsValidUtf8 about the whole text, and only then settles for
 * Windows-1252; an encoding the caller names is taken as given. FromUtf16 and FromSingleBytes
 * build the new text through AppendUtf8, while text already in UTF-8 is moved, not copied. No
 * state is kept between calls.
 */
#include "text/input_encoding.hh"

#include <cstdint>
#include <cstring>

#include "text/cp437.hh"

namespace bukiva {
namespace {

// Windows-1252 where it differs from Latin-1: 0x80-0x9F; 0 marks the five undefined bytes.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The length of the well-formed UTF-8 sequence at pos (no overlong forms, no surrogates,
// nothing above U+10FFFF); 0 when the byte there starts none.
size_t SequenceLength(std::string_view text, size_t pos) {
  const auto at = [&](size_t i) { return static_cast<uint8_t>(text[pos + i]); };
  const size_t left = text.size() - pos;
  const uint8_t lead = at(0);
  if (lead < 0x80) return 1;
  // The bound is tested before the byte is read, so a sequence cut off by the end of the text
  // gives 0.
  const auto tail = [&](size_t i) { return i < left && (at(i) & 0xC0) == 0x80; };
  // 0xC0 and 0xC1 could only start overlong forms of ASCII; like stray continuation bytes and
  // leads above 0xF4 they reach the final 0.
  if (lead >= 0xC2 && lead <= 0xDF) return tail(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 2) return 0;
    const uint8_t second = at(1);
    if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
    if (lead == 0xED && second > 0x9F) return 0;  // surrogate
    return tail(1) && tail(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 2) return 0;
    const uint8_t second = at(1);
    if (lead == 0xF0 && second < 0x90) return 0;  // overlong
    if (lead == 0xF4 && second > 0x8F) return 0;  // above U+10FFFF
    return tail(1) && tail(2) && tail(3) ? 4 : 0;
  }
  return 0;
}

std::string FromSingleBytes(const std::string& bytes, InputEncoding encoding) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      out += c;
      continue;
    }
    // Latin-1 codes equal their Unicode numbers, so this value already stands for kLatin1, and for
    // cp1252 from 0xA0 on.
    char32_t ch = byte;
    if (encoding == InputEncoding::kCp437) {
      ch = Cp437ToUnicode(byte);
    } else if (encoding == InputEncoding::kCp1252 && byte < 0xA0) {
      // Byte 0x80 takes entry 0 and becomes U+20AC; byte 0x81 finds a 0 and is passed through
      // below.
      ch = kCp1252High[byte - 0x80];
    }
    if (ch == 0) {
      out += c;  // undefined: kept as the invalid byte it is
    } else {
      AppendUtf8(out, ch);
    }
  }
  return out;
}

std::string FromUtf16(std::string_view bytes, bool little_endian) {
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&](size_t i) -> char32_t {
    const auto a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
    return little_endian ? (b << 8 | a) : (a << 8 | b);
  };
  // An odd last byte forms no unit and is left out.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t ch = unit(i);
    if (ch >= 0xD800 && ch <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
        // extra step below skips the low half, which would otherwise be read again as a lone
        // surrogate.
        ch = 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(out, ch);  // a lone surrogate becomes U+FFFD
  }
  return out;
}

}  // namespace

std::optional<InputEncoding> EncodingByName(std::string_view name) {
  std::string folded;
  for (char c : name) {
    // Separators go and case is folded, so "ISO_8859-1" and "iso-8859-1" both compare as
    // "iso88591".
    if (c == '-' || c == '_') continue;
    folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  if (folded == "utf8") return InputEncoding::kUtf8;
  if (folded == "cp1252" || folded == "windows1252") return InputEncoding::kCp1252;
  if (folded == "latin1" || folded == "iso88591") return InputEncoding::kLatin1;
  if (folded == "cp437" || folded == "ibm437") return InputEncoding::kCp437;
  return std::nullopt;
}

bool IsValidUtf8(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    // Eight ASCII bytes at a time: most of a catalogue's text.
    if (pos + 8 <= text.size()) {
      uint64_t block;
      std::memcpy(&block, text.data() + pos, 8);
      // A byte of 0x80 or more sets its top bit, whatever the machine's byte order. A mixed block
      // takes one sequence by the slow way, then the block test is tried again.
      if ((block & 0x8080808080808080ULL) == 0) {
        pos += 8;
        continue;
      }
    }
    const size_t length = SequenceLength(text, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

DecodedText DecodeInput(std::string bytes, InputEncoding encoding) {
  DecodedText decoded;
  if (encoding == InputEncoding::kAuto) {
    const std::string_view start(bytes.data(), bytes.size() < 2 ? bytes.size() : 2);
    if (start == "\xFF\xFE" || start == "\xFE\xFF") {
      decoded.utf8 = FromUtf16(std::string_view(bytes).substr(2), start == "\xFF\xFE");
      return decoded;
    }
    // Pure ASCII and an empty file pass here too, so neither gets a note.
    if (IsValidUtf8(bytes)) {
      decoded.utf8 = std::move(bytes);
      return decoded;
    }
    decoded.note = "Datei ist kein UTF-8, als Windows-1252 gelesen";
    encoding = InputEncoding::kCp1252;
  }
  if (encoding == InputEncoding::kUtf8) {
    // Not validated: invalid bytes stay in the result for the reader of the text to deal with.
    decoded.utf8 = std::move(bytes);
  } else {
    decoded.utf8 = FromSingleBytes(bytes, encoding);
  }
  return decoded;
}

}  // namespace bukiva
