// Writers of the spreadsheet formats (xlsx, ods): one sheet, the columns of the exchange
// formats, the header row bold and frozen, each column as wide as its field, every card field
// a text cell so that an ISBN keeps its leading zero and "=1+2" stays the user's text. A
// workbook is a zip archive whose directory comes last, so it is built in a scratch file and
// handed out whole at the end; the cards stream through, none is held in memory.
#pragma once

#include <memory>

#include "cli/output.hh"
#include "cli/table_writer.hh"

namespace bukiva::cli {

class WorkbookWriter {
 public:
  virtual ~WorkbookWriter() = default;
  virtual void Row(const CardView& card) = 0;
  // Completes the workbook and writes its bytes to out. A failure throws CliError.
  virtual void Finish(BlockOutput& out) = 0;
};

std::unique_ptr<WorkbookWriter> MakeXlsxWriter();
std::unique_ptr<WorkbookWriter> MakeOdsWriter();

// The width of a column in characters: its field's maximum length or its name, whichever is
// longer.
int ColumnWidth(int column);
// The name of the one sheet.
inline constexpr const char* kSheetName = "Kartei";

}  // namespace bukiva::cli
