#include "text/import_value.hh"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <optional>

#include "text/cp437.hh"

namespace bukiva {
namespace {

// German low quotes would become ",," by ICU's table: all typographic quotes are plain.
std::optional<char> PlainQuote(char32_t ch) {
  if (ch == 0x201C || ch == 0x201D || ch == 0x201E || ch == 0x201F) return '"';
  if (ch == 0x2018 || ch == 0x2019 || ch == 0x201A || ch == 0x201B) return '\'';
  return std::nullopt;
}

// What happens to one character of a value that code page 437 holds, or a quote: appended.
// False when the character needs a transliteration.
bool AppendHeld(char32_t ch, ImportedValue& result) {
  // Tabs and line ends cannot stand in a card field; other controls are dropped.
  if (ch < 0x20 || ch == 0x7F) {
    result.transliterated = true;
    if ((ch == '\t' || ch == '\n' || ch == '\r') && !result.cp437.empty() &&
        result.cp437.back() != ' ') {
      result.cp437 += ' ';
    }
    return true;
  }
  if (const auto code = UnicodeToCp437(ch)) {
    result.cp437 += static_cast<char>(*code);
    return true;
  }
  if (const auto quote = PlainQuote(ch)) {
    result.transliterated = true;
    result.cp437 += *quote;
    return true;
  }
  return false;
}

// The characters of a value in composed form ("u" and a combining diaeresis become "ü", which
// the code page holds); invalid bytes are dropped and counted as a change.
std::u32string ComposedCharacters(std::string_view utf8, bool& dropped) {
  std::u32string decoded;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const size_t before = pos;
    const std::optional<char32_t> ch = NextUtf8(utf8, pos);
    if (!ch) {  // only invalid bytes were left
      dropped = true;
      break;
    }
    // The decoder skips invalid bytes: a character that took more bytes than its own
    // encoding came after some.
    std::string encoded;
    AppendUtf8(encoded, *ch);
    if (pos - before != encoded.size()) dropped = true;
    decoded += *ch;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return decoded;
  const icu::UnicodeString composed = nfc->normalize(
      icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(decoded.data()),
                                    static_cast<int32_t>(decoded.size())),
      status);
  if (U_FAILURE(status)) return decoded;
  std::u32string out;
  for (int32_t i = 0; i < composed.length(); i = composed.moveIndex32(i, 1)) {
    out += static_cast<char32_t>(composed.char32At(i));
  }
  return out;
}

// A letter (or a mark on one) of a script other than Latin: such letters form the words that
// are transliterated as a whole.
bool IsOtherScriptLetter(char32_t ch) {
  if (ch < 0x80) return false;
  const auto c = static_cast<UChar32>(ch);
  if (!u_isalpha(c) && (U_GET_GC_MASK(c) & U_GC_M_MASK) == 0) return false;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(c, &status);
  return U_SUCCESS(status) && script != USCRIPT_LATIN;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void AppendAscii(const std::string& ascii, ImportedValue& result) {
  result.transliterated = true;
  result.cp437 += ascii;
}

// The value holds a character that code page 437 lacks.
void ConvertWithTransliteration(std::string_view utf8, const Transliteration& latin,
                                ImportedValue& result) {
  result.cp437.clear();
  result.transliterated = false;
  bool dropped = false;
  const std::u32string chars = ComposedCharacters(utf8, dropped);
  if (dropped) result.transliterated = true;
  size_t i = 0;
  while (i < chars.size()) {
    if (IsOtherScriptLetter(chars[i])) {
      // A word of another script: as it is when the code page holds all of it ("π", "Σ" in
      // a formula), else Latin as a whole, so "Σωκράτης" does not keep its Σ.
      size_t end = i;
      bool held = true;
      while (end < chars.size() && IsOtherScriptLetter(chars[end])) {
        held = held && UnicodeToCp437(chars[end]).has_value();
        ++end;
      }
      const std::u32string_view word(chars.data() + i, end - i);
      if (held) {
        for (char32_t ch : word) AppendHeld(ch, result);
      } else {
        // A blank keeps it apart from Latin letters beside it: "阿Q正传" gives "a Q zheng chuan".
        if (!result.cp437.empty() && IsAsciiLetter(result.cp437.back())) result.cp437 += ' ';
        AppendAscii(latin.Ascii(word), result);
        if (end < chars.size() && chars[end] < 0x80 && IsAsciiLetter(static_cast<char>(chars[end]))) {
          result.cp437 += ' ';
        }
      }
      i = end;
      continue;
    }
    if (AppendHeld(chars[i], result)) {
      // held
    } else if (U_GET_GC_MASK(static_cast<UChar32>(chars[i])) & U_GC_CF_MASK) {
      result.transliterated = true;  // invisible: a byte-order mark or soft hyphen inside
    } else {
      AppendAscii(latin.Ascii(std::u32string_view(chars.data() + i, 1)), result);
    }
    ++i;
  }
}

}  // namespace

std::string_view StripSpreadsheetQuoting(std::string_view value) {
  if (value.size() >= 3 && value.substr(0, 2) == "=\"" && value.back() == '"') {
    return value.substr(2, value.size() - 3);
  }
  return value;
}

ImportedValue ImportValue(std::string_view utf8, int maximum, const Transliteration& latin) {
  ImportedValue result;
  result.cp437.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    // The common case, a run of ASCII without controls, is copied in one piece.
    size_t end = pos;
    while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) - 0x20u < 0x5Fu) ++end;
    if (end > pos) {
      result.cp437.append(utf8.data() + pos, end - pos);
      pos = end;
      continue;
    }
    const size_t before = pos;
    const std::optional<char32_t> ch = NextUtf8(utf8, pos);
    if (!ch) {  // only invalid bytes were left
      result.transliterated = true;
      break;
    }
    std::string encoded;
    AppendUtf8(encoded, *ch);
    if (pos - before != encoded.size()) result.transliterated = true;
    // Anything the code page lacks sends the whole value the slow way, where words of other
    // scripts and combining marks are seen as a whole.
    if (!AppendHeld(*ch, result)) {
      ConvertWithTransliteration(utf8, latin, result);
      break;
    }
  }
  if (maximum > 0 && static_cast<int>(result.cp437.size()) > maximum) {
    result.cp437.resize(maximum);
    result.cut = true;
  }
  return result;
}

ImportedValue ImportValue(std::string_view utf8, int maximum) {
  const Transliteration latin;  // builds ICU's part only when asked
  return ImportValue(utf8, maximum, latin);
}

}  // namespace bukiva
