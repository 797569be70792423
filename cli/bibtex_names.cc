/*
 * Converts lists of names between the card's form, separated by semicolons, and BibTeX's,
 * separated by the word "and". On the way out the card text is cut at semicolons, and a name is
 * braced or replaced by "others" where BibTeX would otherwise misread it. On the way in the text
 * is cut at "and" and each name is taken apart while it is still LaTeX, because braces decide
 * where it may be split; the pieces become plain text after that. Nothing is kept between calls.
 */
#include "cli/bibtex_names.hh"

#include <algorithm>
#include <utility>

#include "cli/latex_text.hh"
#include "text/cp437.hh"

namespace bukiva::cli {
namespace {

// The card's word for further authors, BibTeX's "others".
constexpr std::string_view kOthersOnCard = "u. a.";

bool IsNameBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Only text is folded, and only A to Z, so lower has to be given in lower case.
bool EqualsLowerWord(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[i]) return false;
  }
  return true;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsNameBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsNameBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The parts of a LaTeX text at a separator outside braces: commas, or runs of blanks.
std::vector<std::string_view> SplitOutsideBraces(std::string_view latex, bool at_blanks) {
  std::vector<std::string_view> parts;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < latex.size(); ++i) {
    const char c = latex[i];
    if (c == '{') ++depth;
    // A stray closing brace leaves the depth at 0; a negative depth would hide the separators
    // after it.
    if (c == '}' && depth > 0) --depth;
    if (depth != 0 || (at_blanks ? !IsNameBlank(c) : c != ',')) continue;
    // Empty parts count between commas but not between blanks: "Meier," gives "Meier" and an empty
    // part, which still marks the name as surname first, while two blanks in a row give no empty
    // word.
    if (i > start || !at_blanks) parts.push_back(latex.substr(start, i - start));
    start = i + 1;
  }
  if (latex.size() > start || !at_blanks) parts.push_back(latex.substr(start));
  return parts;
}

// Whether a word, as printed, starts with a lower-case letter (a "von" part).
bool StartsLower(const std::string& word) {
  size_t pos = 0;
  const auto ch = NextUtf8(word, pos);
  // 0xDF to 0xFF are Latin-1's small letters from ß on, except 0xF7, the division sign.
  return ch && ((*ch >= 'a' && *ch <= 'z') || (*ch >= 0xDF && *ch <= 0xFF && *ch != 0xF7));
}

// Whether the whole text is one brace group: {Deutsche Bahn AG}.
bool IsOneGroup(std::string_view latex) {
  if (latex.size() < 2 || latex.front() != '{' || latex.back() != '}') return false;
  int depth = 0;
  for (size_t i = 0; i < latex.size(); ++i) {
    if (latex[i] == '{') ++depth;
    // In {A} and {B} the first group closes before the end, so the whole is not one group.
    if (latex[i] == '}' && --depth == 0) return i + 1 == latex.size();
  }
  return false;
}

std::string CardName(std::string_view latex) {
  if (EqualsLowerWord(latex, "others")) return std::string(kOthersOnCard);
  if (IsOneGroup(latex)) return PlainFromLatex(latex);
  const std::vector<std::string_view> parts = SplitOutsideBraces(latex, false);
  if (parts.size() > 1) {
    std::string name;
    for (const std::string_view part : parts) {
      const std::string plain = PlainFromLatex(part);
      if (plain.empty()) continue;
      if (!name.empty()) name += ", ";
      name += plain;
    }
    return name;
  }
  std::vector<std::string> words;
  for (const std::string_view word : SplitOutsideBraces(latex, true)) {
    std::string plain = PlainFromLatex(word);
    if (!plain.empty()) words.push_back(std::move(plain));
  }
  if (words.size() < 2) return words.empty() ? std::string() : words[0];
  // BibTeX's rule: the surname is the last word and the lower-case words before it (von, van
  // der); the given names are the words before those.
  size_t surname = words.size() - 1;
  // Jean de la Fontaine gives surname 1 and so "de la Fontaine, Jean". The first word is not
  // tested, so at least one given name remains.
  for (size_t i = 1; i + 1 < words.size(); ++i) {
    if (StartsLower(words[i])) {
      surname = i;
      break;
    }
  }
  std::string name;
  for (size_t i = surname; i < words.size(); ++i) {
    if (i > surname) name += ' ';
    name += words[i];
  }
  name += ',';
  for (size_t i = 0; i < surname; ++i) {
    name += ' ';
    name += words[i];
  }
  return name;
}

}  // namespace

// The parts are views into latex, which has to outlive them.
std::vector<std::string_view> SplitAtAnd(std::string_view latex) {
  std::vector<std::string_view> parts;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < latex.size(); ++i) {
    if (latex[i] == '{') ++depth;
    if (latex[i] == '}' && depth > 0) --depth;
    if (depth == 0 && IsNameBlank(latex[i]) && i + 4 < latex.size() &&
        EqualsLowerWord(latex.substr(i + 1, 3), "and") && IsNameBlank(latex[i + 4])) {
      // In "A and B" the blank at 1 matches: the part is "A", start becomes 6, and i moves to the
      // blank at 5, so that blank cannot open another match.
      parts.push_back(latex.substr(start, i - start));
      start = i + 5;
      i += 4;
    }
  }
  parts.push_back(latex.substr(start));
  return parts;
}

void AppendBibtexListItem(std::string& out, std::string_view cp437) {
  size_t pos = 0;
  while (pos < cp437.size()) {
    // Cutting at single blanks keeps runs of them: an empty word adds nothing, but its blank is
    // still written.
    const size_t end = std::min(cp437.find(' ', pos), cp437.size());
    const std::string_view word = cp437.substr(pos, end - pos);
    if (EqualsLowerWord(word, "and")) {
      out += '{';
      AppendLatex(out, word);
      out += '}';
    } else {
      AppendLatex(out, word);
    }
    if (end < cp437.size()) out += ' ';
    pos = end + 1;
  }
}

void AppendBibtexNames(std::string& out, std::string_view cp437) {
  bool first = true;
  size_t pos = 0;
  while (pos <= cp437.size()) {
    const size_t end = std::min(cp437.find(';', pos), cp437.size());
    const std::string_view name = Trimmed(cp437.substr(pos, end - pos));
    pos = end + 1;
    if (name.empty()) continue;
    if (!first) out += " and ";
    first = false;
    // A single word without a comma, such as Homer, needs no braces unless it is "others", which
    // BibTeX would read as further authors.
    if (name == kOthersOnCard) {
      out += "others";
    } else if (name.find(',') == std::string_view::npos &&
               (name.find(' ') != std::string_view::npos || EqualsLowerWord(name, "others"))) {
      out += '{';
      AppendLatex(out, name);
      out += '}';
    } else {
      AppendBibtexListItem(out, name);
    }
  }
}

std::string CardNamesFromBibtex(std::string_view latex) {
  std::string names;
  for (const std::string_view part : SplitAtAnd(latex)) {
    const std::string_view name = Trimmed(part);
    if (name.empty()) continue;
    if (!names.empty()) names += "; ";
    names += CardName(name);
  }
  return names;
}

}  // namespace bukiva::cli
