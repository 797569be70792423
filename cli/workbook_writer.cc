/*
 * Computes how wide a spreadsheet column is, measuring the heading in code page 437, where an
 * umlaut is one byte, not two.
 */
#include "cli/workbook_writer.hh"

#include <algorithm>

#include "files/card_record.hh"
#include "cli/columns.hh"
#include "text/cp437.hh"

namespace bukiva::cli {

int ColumnWidth(int column) {
  const int name = static_cast<int>(Cp437FromUtf8(ColumnNames()[column]).size());
  if (column == kNumberColumn) return std::max(name, 6);  // up to 200001
  if (column == kMarkColumn) return name;
  return std::max(name, kFieldMaximum[column - ColumnOfField(0)]);
}

}  // namespace bukiva::cli
