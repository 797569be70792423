/*
 * Matches column headers and field names given by users to the card's fields. Both sides are
 * compared in the form NormaliseColumnName produces, so spelling variants meet. MatchColumn tries
 * the program's own names first and the aliases after them, and FieldByName narrows its answer to
 * real fields.
 */
#include "cli/columns.hh"

#include <utility>

#include "text/cp437.hh"

namespace bukiva::cli {
namespace {

// The position is the meaning: index 0 is the number, 1 the mark, and field f stands at f + 2. The
// order must therefore follow the field numbers of the card, or labels and imports would go to the
// wrong fields.
constexpr std::array<std::string_view, kColumnCount> kNames = {
    "Nr", "Markiert", "Autor", "Titel", "Untertitel", "Reihe", "Sachgebiet", "Verlag", "Band",
    "ISBN", "Jahr", "Auflage", "Seiten", "Preis", "Standort", "Geliehen von", "Rückgabetermin",
    "Verliehen an", "Verliehen am", "Bemerkung 1", "Bemerkung 2"};

// Only the incoming header is normalised during the search, so an alias must be written in that
// form: "duedate", since "Due Date" would never match.
struct Alias {
  std::string_view name;  // normalised
  ColumnMeaning meaning;
};

constexpr ColumnMeaning Field(int field, int rank = 1) {
  return {ColumnMeaning::kField, field, rank};
}

// English names and the columns of common exports of other catalogue programs. Rank 0 beats
// the plain name where both appear: "Author l-f" keeps the card's "Surname, Given" form.
constexpr Alias kAliases[] = {
    {"author", Field(kAuthor)},           {"authorlf", Field(kAuthor, 0)},
    {"authors", Field(kAuthor)},          {"primaryauthor", Field(kAuthor)},
    {"title", Field(kTitle)},             {"subtitle", Field(kSubtitle)},
    {"series", Field(kSeries)},           {"subject", Field(kSubject)},
    {"bookshelves", Field(kSubject, 2)},  {"tags", Field(kSubject, 2)},
    {"publisher", Field(kPublisher)},     {"volume", Field(kVolume)},
    {"seriesindex", Field(kVolume, 2)},   {"isbn13", Field(kIsbn, 0)},
    {"year", Field(kYear)},               {"yearpublished", Field(kYear)},
    {"originalpublicationyear", Field(kYear, 2)},
    {"edition", Field(kEdition)},         {"pages", Field(kPages)},
    {"numberofpages", Field(kPages)},     {"price", Field(kPrice)},
    {"location", Field(kLocation)},       {"shelf", Field(kLocation)},
    {"borrowedfrom", Field(kBorrowedFrom)}, {"due", Field(kReturnDate)},
    {"duedate", Field(kReturnDate)},      {"lentto", Field(kLentTo)},
    {"lenton", Field(kLentOn)},           {"notes", Field(kRemark1)},
    {"note", Field(kRemark1)},            {"comments", Field(kRemark1, 2)},
    {"bemerkung", Field(kRemark1)},       {"remark", Field(kRemark1)},
    {"number", {ColumnMeaning::kNumber, -1, 1}}, {"marked", {ColumnMeaning::kMark, -1, 1}},
};

}  // namespace

const std::array<std::string_view, kColumnCount>& ColumnNames() { return kNames; }

std::string_view FieldLabel(int field) { return kNames[ColumnOfField(field)]; }

std::string NormaliseColumnName(std::string_view utf8) {
  std::string out;
  size_t pos = 0;
  while (const auto ch = NextUtf8(utf8, pos)) {
    const char32_t c = *ch;
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out += static_cast<char>(c);
    } else if (c == U'ä' || c == U'Ä') {
      out += "ae";
    } else if (c == U'ö' || c == U'Ö') {
      out += "oe";
    } else if (c == U'ü' || c == U'Ü') {
      out += "ue";
    } else if (c == U'ß') {
      // U+FEFF can stand before the first header of a file that starts with a byte order mark;
      // dropping it lets that column still match.
      out += "ss";
    } else if (c == ' ' || c == '-' || c == '_' || c == '.' || c == 0xFEFF || c == '\t') {
      // spelling variants of one name
    } else {
      // Other characters stay and so prevent a match: "Preis (EUR)" becomes "preis(eur)", which is
      // not "preis".
      AppendUtf8(out, c);
    }
  }
  return out;
}

ColumnMeaning MatchColumn(std::string_view header_utf8) {
  const std::string name = NormaliseColumnName(header_utf8);
  // A header of nothing but blanks or hyphens ends up here and stays kUnknown.
  if (name.empty()) return {};
  for (int column = 0; column < kColumnCount; ++column) {
    if (NormaliseColumnName(kNames[column]) != name) continue;
    if (column == kNumberColumn) return {ColumnMeaning::kNumber, -1, 0};
    if (column == kMarkColumn) return {ColumnMeaning::kMark, -1, 0};
    // Undoes ColumnOfField: "Rueckgabetermin" matches index 16 and gives field 14. Rank 1 lets an
    // alias of rank 0 win, as "ISBN13" does over "ISBN".
    return Field(column - 2, 1);
  }
  for (const Alias& alias : kAliases) {
    if (alias.name == name) return alias.meaning;
  }
  return {};
}

int FieldByName(std::string_view name_utf8) {
  // Names of the number and mark columns are recognised but are not fields, so they give -1 as
  // well.
  const ColumnMeaning meaning = MatchColumn(name_utf8);
  return meaning.kind == ColumnMeaning::kField ? meaning.field : -1;
}

}  // namespace bukiva::cli
