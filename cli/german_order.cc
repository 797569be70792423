/*
 * Turns CP437 text into byte strings that can be compared directly to sort or find in the German
 * manner. Two tables of 256 entries, each built on first use, give one or two bytes for every
 * code. For sorting an umlaut counts as its base letter, for searching as the letter and e: "ü" is
 * "u" in one and "ue" in the other. Keys made with different tables must not be compared with each
 * other.
 */
#include "cli/german_order.hh"

#include <array>
#include <cstdint>

#include "text/cp437.hh"
#include "text/text.hh"

namespace bukiva::cli {
namespace {

// The letters a Latin-1 letter stands for in the German order; empty for non-letters.
std::string_view BaseLetters(char32_t c, bool umlaut_as_e) {
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  switch (c) {
    case U'ä': case U'Ä': return umlaut_as_e ? "ae" : "a";
    case U'ö': case U'Ö': return umlaut_as_e ? "oe" : "o";
    case U'ü': case U'Ü': return umlaut_as_e ? "ue" : "u";
    // CP437 has one code for both ß and the Greek beta, so either reading of it folds to "ss".
    case U'ß': case 0x03B2: return "ss";
    case U'à': case U'á': case U'â': case U'å': case U'ª': case U'Å': return "a";
    case U'æ': case U'Æ': return "ae";
    case U'ç': case U'Ç': return "c";
    case U'é': case U'è': case U'ê': case U'ë': case U'É': return "e";
    case U'ì': case U'í': case U'î': case U'ï': return "i";
    case U'ñ': case U'Ñ': return "n";
    case U'ò': case U'ó': case U'ô': case U'º': return "o";
    case U'ù': case U'ú': case U'û': return "u";
    case U'ÿ': return "y";
    default: break;
  }
  return {};
}

// Each code folds to at most two letters ("ss", "ae").
struct Folded {
  char letters[2];
  uint8_t size;
};
using FoldTable = std::array<Folded, 256>;

Folded Fold(std::string_view letters) {
  Folded folded{{0, 0}, static_cast<uint8_t>(letters.size())};
  for (size_t i = 0; i < letters.size() && i < 2; ++i) folded.letters[i] = letters[i];
  return folded;
}

FoldTable MakeTable(bool umlaut_as_e) {
  FoldTable table;
  for (int code = 0; code < 256; ++code) {
    char32_t c = Cp437ToUnicode(static_cast<uint8_t>(code));
    // Repeats the lower-casing of BaseLetters because plain letters come back empty from there,
    // and c itself is then used: "K" has to end as "k".
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    const std::string_view base = BaseLetters(c, umlaut_as_e);
    if (!base.empty()) {
      table[code] = Fold(base);
    } else if (code == 0) {
      // Code 0 becomes 1, so a folded text never contains a NUL and callers can use one as a
      // separator.
      table[code] = Fold("\x01");
    } else {
      // A character outside ASCII may not fit one byte, so its CP437 code stands in for it.
      const char same = static_cast<char>(c < 0x80 ? c : code);
      table[code] = Fold(std::string_view(&same, 1));
    }
  }
  return table;
}

const FoldTable& SortTable() {
  static const FoldTable table = MakeTable(false);
  return table;
}
const FoldTable& SearchTable() {
  static const FoldTable table = MakeTable(true);
  return table;
}

bool IsNumber(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void AppendFolded(std::string& out, std::string_view cp437, const FoldTable& table) {
  const size_t start = out.size();
  // Room for the worst case of two bytes a code, cut back at the end: "Straße" reserves 12 bytes
  // and keeps 7.
  out.resize(start + 2 * cp437.size());
  char* end = out.data() + start;
  for (const char c : cp437) {
    const Folded& folded = table[static_cast<uint8_t>(c)];
    end[0] = folded.letters[0];
    // Written even when the entry has one letter; end then moves by one only, and the next code or
    // the final resize removes the extra byte.
    end[1] = folded.letters[1];
    end += folded.size;
  }
  out.resize(static_cast<size_t>(end - out.data()));
}

}  // namespace

void AppendSortKey(std::string& key, std::string_view cp437) {
  AppendFolded(key, cp437, SortTable());
}

void AppendNumberSortKey(std::string& key, std::string_view cp437) {
  const std::string_view text = TrimBlanks(cp437);
  if (text.empty()) {
    // The first byte sets the class: 1 for blank, 2 for a number, 3 for other text. Blank fields
    // thus sort before numbers, and numbers before text.
    key += '\x01';
    return;
  }
  if (IsNumber(text)) {
    // Leading zeros are skipped but the last digit stays, so "007" gives the same key as "7", and
    // "000" becomes "0".
    size_t start = 0;
    while (start + 1 < text.size() && text[start] == '0') ++start;
    const std::string_view digits = text.substr(start);
    key += '\x02';
    // Longer numbers are larger: the length first, as one byte (fields hold at most 50).
    key += static_cast<char>(digits.size() + 1);
    key += digits;
    return;
  }
  key += '\x03';
  AppendSortKey(key, cp437);
}

// Both sides of a comparison must pass through here: "Müller" and "MUELLER" then both give
// "mueller", while "Muller" stays different.
std::string SearchFold(std::string_view cp437) {
  std::string out;
  AppendFolded(out, cp437, SearchTable());
  return out;
}

}  // namespace bukiva::cli
