// How the 80 x 25 page fits a terminal: whole from 25 rows on; on exactly 24 rows without its
// first row (only the title line is there); on anything smaller not at all, and a notice shows.
#pragma once

#include <string>

namespace bukiva {

struct PageFit {
  bool fits = true;
  int top_row = 1;  // the page row shown on the terminal's first line

  // A terminal row (1-based) as a page row, for mouse reports.
  int PageRow(int terminal_row) const { return terminal_row + top_row - 1; }
  int TerminalRow(int page_row) const { return page_row - top_row + 1; }
};

PageFit FitPage(int columns, int rows);

// The notice of a terminal too small for the page, shortened to fit its width.
std::string SizeNotice(int columns, int rows);

}  // namespace bukiva
