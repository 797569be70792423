/*
 * Takes apart text values that pack several facts into one string, such as a title with its series
 * or a publisher with year, edition and pages. The helpers at the top cut string views out of the
 * caller's text without copying; the public functions copy the pieces into strings before handing
 * them out. Text that does not have the expected shape raises no error: depending on the function
 * it comes back trimmed, gives an empty result or leaves the arguments unchanged.
 */
#include "cli/import_shapes.hh"

#include <vector>

namespace bukiva::cli {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Keeps empty parts, so "a,,b" gives three, and returns at least one part even for an empty text;
// callers rely on that when they use front(). The separator must not be empty, or the loop would
// never end.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t at = text.find(separator);
    parts.push_back(Trimmed(text.substr(0, at)));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + separator.size());
  }
}

// Only text is lowered, so start must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (size_t i = 0; i < start.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != start[i]) return false;
  }
  return true;
}

// The digits at the start of text, as long as they go.
std::string_view LeadingDigits(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && IsDigit(text[n])) ++n;
  return text.substr(0, n);
}

}  // namespace

// Takes the first run of exactly four digits: "12.05.1989" gives "1989", "19890512" gives nothing.
// If that run is 0101 or less, the result is empty and later runs are not tried.
std::string YearOfDate(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // Starts only at the beginning of a run; otherwise "12345" would yield "2345".
    if (!IsDigit(text[i]) || (i > 0 && IsDigit(text[i - 1]))) continue;
    const std::string_view digits = LeadingDigits(text.substr(i));
    if (digits.size() != 4) continue;
    const int year = std::stoi(std::string(digits));
    return year <= 101 ? std::string() : std::string(digits);
  }
  return {};
}

// Returns the first non-empty piece without checking that it is an ISBN. "ISBN: [123; 456]" loses
// its prefix, is split at the semicolon and gives "123" once the bracket is off.
std::string FirstIsbn(std::string_view text) {
  text = Trimmed(text);
  if (StartsWithNoCase(text, "isbn:")) text.remove_prefix(5);
  for (std::string_view part : Split(text, ",")) {
    for (std::string_view piece : Split(part, ";")) {
      while (!piece.empty() && (piece.front() == '[' || piece.front() == ' ')) piece.remove_prefix(1);
      while (!piece.empty() && (piece.back() == ']' || piece.back() == ' ')) piece.remove_suffix(1);
      if (!piece.empty()) return std::string(piece);
    }
  }
  return {};
}

std::string AuthorList(std::string_view text, std::string_view separator) {
  std::string out;
  for (std::string_view name : Split(text, separator)) {
    if (name.empty()) continue;
    if (!out.empty()) out += "; ";
    out += name;
  }
  return out;
}

// Drops a fraction only if it is empty or all zeros: "3.0" and "3." become "3", while "2.5" and
// "1.0.0" stay as they are.
std::string SeriesNumber(std::string_view text) {
  text = Trimmed(text);
  const size_t dot = text.find('.');
  if (dot != std::string_view::npos && dot > 0 &&
      LeadingDigits(text).size() == dot &&
      text.substr(dot + 1).find_first_not_of('0') == std::string_view::npos) {
    return std::string(text.substr(0, dot));
  }
  return std::string(text);
}

// Reduces "2nd edition" or "3. Aufl." to the number. Any other wording after the number, as in "2
// volumes", keeps the whole text, so nothing is lost.
std::string EditionNumber(std::string_view text) {
  text = Trimmed(text);
  const std::string_view number = LeadingDigits(text);
  if (number.empty()) return std::string(text);
  std::string_view rest = Trimmed(text.substr(number.size()));
  for (std::string_view suffix : {"st", "nd", "rd", "th", "."}) {
    if (StartsWithNoCase(rest, suffix)) {
      rest = Trimmed(rest.substr(suffix.size()));
      break;
    }
  }
  if (rest.empty() || StartsWithNoCase(rest, "edition") || StartsWithNoCase(rest, "ed.") ||
      StartsWithNoCase(rest, "aufl")) {
    return std::string(number);
  }
  return std::string(text);
}

// "Verlag (1989), Edition: 2nd, 320 pages" gives publisher "Verlag", year "1989", edition "2" and
// pages "320". Fields that are not found keep their initial value.
Publication ReadPublication(std::string_view text) {
  Publication publication;
  text = Trimmed(text);
  // "Publisher (1989)": the first bracket that holds a year ends the publisher.
  size_t details = std::string_view::npos;
  // A bracket without a year is passed over and stays in the publisher: "Verlag (Bonn) (1999)"
  // gives "Verlag (Bonn)".
  for (size_t open = text.find(" ("); open != std::string_view::npos; open = text.find(" (", open + 1)) {
    const size_t close = text.find(')', open);
    if (close == std::string_view::npos) break;
    const std::string year = YearOfDate(text.substr(open + 2, close - open - 2));
    if (year.empty()) continue;
    publication.publisher = std::string(Trimmed(text.substr(0, open)));
    publication.year = year;
    details = close + 1;
    break;
  }
  if (details == std::string_view::npos) {
    // No year in brackets: the publisher is what comes before the first comma.
    const std::vector<std::string_view> parts = Split(text, ",");
    publication.publisher = std::string(parts.front());
    // Details start at the comma itself, so the publisher is not read as one; without a comma they
    // start at the end of the text and are empty.
    details = parts.size() > 1 ? text.find(',') : text.size();
  }
  for (std::string_view part : Split(text.substr(details), ",")) {
    if (StartsWithNoCase(part, "edition:")) {
      publication.edition = EditionNumber(part.substr(8));
      continue;
    }
    const std::string_view digits = LeadingDigits(part);
    const std::string_view unit = Trimmed(part.substr(digits.size()));
    if (!digits.empty() && (unit == "pages" || unit == "page" || unit == "p." || unit == "S.")) {
      publication.pages = std::string(digits);
    }
  }
  return publication;
}

// "Der Turm (Saga, #3)" becomes title "Der Turm", series "Saga" and volume "3". If any piece is
// missing or the number does not start with a digit, all three strings stay untouched.
bool TakeSeriesFromTitle(std::string& title, std::string& series, std::string& volume) {
  const std::string_view whole = Trimmed(title);
  if (whole.empty() || whole.back() != ')') return false;
  const size_t open = whole.rfind('(');
  if (open == std::string_view::npos || open == 0) return false;
  const std::string_view inner = whole.substr(open + 1, whole.size() - open - 2);
  const size_t hash = inner.rfind('#');
  if (hash == std::string_view::npos) return false;
  const std::string_view number = Trimmed(inner.substr(hash + 1));
  std::string_view name = Trimmed(inner.substr(0, hash));
  if (!name.empty() && name.back() == ',') name = Trimmed(name.substr(0, name.size() - 1));
  const std::string_view rest = Trimmed(whole.substr(0, open));
  if (number.empty() || !IsDigit(number.front()) || name.empty() || rest.empty()) return false;
  // name, number and rest are views into title, so title must be overwritten last.
  series = std::string(name);
  volume = std::string(number);
  title = std::string(rest);
  return true;
}

// Splits at the first colon followed by a blank: "A: B: C" gives "A" and "B: C". If either side is
// blank, nothing changes.
bool TakeSubtitleFromTitle(std::string& title, std::string& subtitle) {
  const size_t colon = title.find(": ");
  if (colon == std::string::npos) return false;
  const std::string_view main = Trimmed(std::string_view(title).substr(0, colon));
  const std::string_view sub = Trimmed(std::string_view(title).substr(colon + 2));
  if (main.empty() || sub.empty()) return false;
  subtitle = std::string(sub);
  title = std::string(main);
  return true;
}

// Only the entry before the first "|" counts: "Saga (3) | Andere (1)" gives "Saga" and "3". A
// bracket that does not start with a digit stays in the name, and volume then keeps its old value.
void ReadSeriesDetails(std::string_view text, std::string& series, std::string& volume) {
  std::string_view first = Split(text, "|").front();
  if (!first.empty() && first.back() == ')') {
    const size_t open = first.rfind('(');
    if (open != std::string_view::npos && open > 0) {
      const std::string_view number = Trimmed(first.substr(open + 1, first.size() - open - 2));
      if (!number.empty() && IsDigit(number.front())) {
        volume = std::string(number);
        first = Trimmed(first.substr(0, open));
      }
    }
  }
  series = std::string(first);
}

}  // namespace bukiva::cli
