// Brings the cell page to the terminal through ncursesw, sending only cells that changed since
// the last time. Used by TtyTerminal while curses is running.
#pragma once

#include <string>
#include <vector>

#include "screen/screen.hh"

namespace bukiva {

class Presenter {
 public:
  // After curses has started. colours: 16 or 8, or 0 for monochrome; utf8: the locale's
  // encoding (otherwise code page 437 falls back to line drawing and ASCII).
  void Start(int colours, bool utf8);
  // top_row: the page row on the terminal's first line (2 on a terminal of 24 rows, where the
  // page's first row is left out).
  void Present(const Screen& page, int top_row = 1);
  // The next Present paints every cell and clears the terminal first.
  void Invalidate() {
    valid_ = false;
    shape_sent_ = false;
  }

 private:
  void PutCell(int column, int row, Cell cell);
  void PutCursor(const Screen& page);

  int top_row_ = 1;
  int colours_ = 0;
  bool utf8_ = true;
  std::string cursor_style_;  // terminfo Ss, empty when the terminal has none
  std::vector<Cell> shadow_;
  bool valid_ = false;
  // The page and its generation that shadow_ holds.
  const Screen* presented_page_ = nullptr;
  uint64_t presented_generation_ = 0;
  CursorShape shown_shape_ = CursorShape::Hidden;
  bool shape_sent_ = false;
};

}  // namespace bukiva
