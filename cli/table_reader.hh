// Readers of the exchange formats for `import`: csv (RFC 4180 through libcsv: quoted
// delimiters, doubled quotes, line ends inside quotes), tsv (excel-tab), json and JSON Lines.
// A reader hands out the header and then one row after the other, each with the line it
// starts on.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bukiva::cli {

struct TableRow {
  int line = 0;  // where the row starts in the file (for json: the entry's number)
  std::vector<std::string> values;
};

// Called for the header (first) and then for every row; the values are UTF-8 as read. The
// sink may take the row's values away, or swap in the strings of an earlier row: the csv and
// tsv readers fill the strings they find in the row, which saves allocations.
using RowSink = std::function<void(TableRow& row)>;

// A row that cannot be read. Nothing of the file should be used then.
struct ReadFailure {
  int line;
  std::string reason;  // German
};

// The input without its byte-order mark.
std::string_view WithoutBom(std::string_view text);
// Comma, semicolon or tab: whichever occurs most (outside quotes) in the first line.
char DetectDelimiter(std::string_view text);

// Each returns nothing on success. Empty lines are skipped.
std::optional<ReadFailure> ReadCsv(std::string_view text, char delimiter, const RowSink& sink);
// Tab-separated in the excel-tab convention: a value that starts with a quote is quoted.
std::optional<ReadFailure> ReadTsv(std::string_view text, const RowSink& sink);
// An array of objects, or (lines = true) one object per line. The header is the union of the
// objects' keys in order of appearance; a number or boolean becomes its text, null empty.
std::optional<ReadFailure> ReadJson(std::string_view text, bool lines, const RowSink& sink);

}  // namespace bukiva::cli
