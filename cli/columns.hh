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

// What an imported column header stands for.
struct ColumnMeaning {
  enum Kind { kUnknown, kNumber, kMark, kField } kind = kUnknown;
  int field = -1;
  // Several columns may fill one field ("Author" and "Author l-f"); the lower rank wins when
  // both hold a value.
  int rank = 0;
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
