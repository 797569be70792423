#include "text/import_value.hh"

#include <iconv.h>
#include <locale.h>

#include <optional>

#include "text/cp437.hh"

namespace bukiva {
namespace {

// glibc transliterates by the tables of the current locale; the C locale has none, so the
// conversion runs under C.UTF-8 (or the user's locale when that is missing).
class Transliterator {
 public:
  Transliterator() {
    locale_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    const locale_t previous = locale_ ? uselocale(locale_) : static_cast<locale_t>(0);
    handle_ = iconv_open("ASCII//TRANSLIT", "UTF-8");
    if (locale_) uselocale(previous);
  }
  ~Transliterator() {
    if (handle_ != reinterpret_cast<iconv_t>(-1)) iconv_close(handle_);
    if (locale_) freelocale(locale_);
  }

  // The ASCII stand-in of one character; "?" when there is none.
  std::string Ascii(char32_t ch) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) return "?";
    std::string in;
    AppendUtf8(in, ch);
    char out[32];
    char* in_ptr = in.data();
    size_t in_left = in.size();
    char* out_ptr = out;
    size_t out_left = sizeof out;
    const locale_t previous = locale_ ? uselocale(locale_) : static_cast<locale_t>(0);
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    const size_t result = iconv(handle_, &in_ptr, &in_left, &out_ptr, &out_left);
    if (locale_) uselocale(previous);
    if (result == static_cast<size_t>(-1)) return "?";
    return std::string(out, out_ptr);
  }

 private:
  locale_t locale_ = static_cast<locale_t>(0);
  iconv_t handle_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace

std::string_view StripSpreadsheetQuoting(std::string_view value) {
  if (value.size() >= 3 && value.substr(0, 2) == "=\"" && value.back() == '"') {
    return value.substr(2, value.size() - 3);
  }
  return value;
}

ImportedValue ImportValue(std::string_view utf8, int maximum) {
  ImportedValue result;
  result.cp437.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[pos]);
    if (byte >= 0x20 && byte < 0x7F) {  // the common case, ASCII without controls
      result.cp437 += static_cast<char>(byte);
      ++pos;
      continue;
    }
    const size_t before = pos;
    const std::optional<char32_t> ch = NextUtf8(utf8, pos);
    if (!ch) {  // only invalid bytes were left
      result.transliterated = true;
      break;
    }
    // The decoder skips invalid bytes: a character that took more bytes than its own
    // encoding came after some.
    std::string encoded;
    AppendUtf8(encoded, *ch);
    if (pos - before != encoded.size()) result.transliterated = true;
    // Tabs and line ends cannot stand in a card field; other controls are dropped.
    if (*ch < 0x20 || *ch == 0x7F) {
      result.transliterated = true;
      if (*ch == '\t' || *ch == '\n' || *ch == '\r') {
        if (!result.cp437.empty() && result.cp437.back() != ' ') result.cp437 += ' ';
      }
      continue;
    }
    if (const auto code = UnicodeToCp437(*ch)) {
      result.cp437 += static_cast<char>(*code);
      continue;
    }
    // German low quotes would become ",," by glibc's table: all typographic quotes are plain.
    if (*ch == 0x201C || *ch == 0x201D || *ch == 0x201E || *ch == 0x201F) {
      result.transliterated = true;
      result.cp437 += '"';
      continue;
    }
    if (*ch == 0x2018 || *ch == 0x2019 || *ch == 0x201A || *ch == 0x201B) {
      result.transliterated = true;
      result.cp437 += '\'';
      continue;
    }
    static Transliterator transliterator;
    result.transliterated = true;
    for (char c : transliterator.Ascii(*ch)) {
      if (c >= 0x20 && c < 0x7F) result.cp437 += c;
    }
  }
  if (maximum > 0 && static_cast<int>(result.cp437.size()) > maximum) {
    result.cp437.resize(maximum);
    result.cut = true;
  }
  return result;
}

}  // namespace bukiva
