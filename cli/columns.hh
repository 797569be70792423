// The columns of the exchange formats and how imported column names map onto them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "files/card_record.hh"

namespace bukiva::cli {

// Column names in output order: "Nr", "Markiert", then the field labels of the card (UTF-8).
inline constexpr int kColumnCount = kFieldCount + 2;
inline constexpr int kNumberColumn = 0;
inline constexpr int kMarkColumn = 1;
inline constexpr int ColumnOfField(int field) { return field + 2; }
const std::array<std::string_view, kColumnCount>& ColumnNames();
// The label of a field ("Rückgabetermin").
std::string_view FieldLabel(int field);

// How a value of another program's column is read before it goes into its field
// (cli/import_shapes.hh).
enum class Shape {
  kAsIs,             // BUKIVA's own columns: every blank kept
  kTrimmed,          // blanks at the ends dropped
  kYear,             // the year of a date
  kIsbn,             // the first ISBN, without brackets
  kAuthorsBar,       // "A|B" as "A; B"
  kAuthorsAmpersand, // "A & B" as "A; B"
};

// Columns that change other fields of their row.
enum class Extra {
  kAdditionalAuthors,     // appended to the author: "A, B"
  kSecondaryAuthor,       // appended to the author where its role is author: "A|B"
  kSecondaryAuthorRoles,  // "Author|Editor"
  kPublication,           // publisher, year, edition and pages in one line
  kSeriesIndex,           // the volume, when the row names a series
  kSeriesDetails,         // series and volume, "Name (3)"
};

// What an imported column header stands for.
struct ColumnMeaning {
  // kSkipped: known, and left out on purpose (no report).
  enum Kind { kUnknown, kNumber, kMark, kField, kExtra, kSkipped } kind = kUnknown;
  int field = -1;
  // Several columns may fill one field ("Author" and "Author l-f"); the lower rank wins when
  // both hold a value.
  int rank = 0;
  Shape shape = Shape::kAsIs;
  Extra extra = Extra::kAdditionalAuthors;  // for kExtra
};
// Matches without regard to case, blanks, hyphens, umlaut spelling ("Rueckgabetermin") and
// language ("Due"); also the columns of other catalogue programs' exports.
ColumnMeaning MatchColumn(std::string_view header_utf8);

// A field named on the command line (--sort, --field), matched like an import column.
// -1 when it names no field.
int FieldByName(std::string_view name_utf8);

// Lower case ASCII, umlauts as ae/oe/ue, ß as ss, without blanks, hyphens, dots, underscores.
std::string NormaliseColumnName(std::string_view utf8);

}  // namespace bukiva::cli
