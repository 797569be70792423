// Console output at the cursor inside an output window, as the text windows and the shell
// banner use it: the window clips, wraps and scrolls; the rest of the page stays untouched.
// Part of Screen (screen.hh).
#include <algorithm>

#include "screen/screen.hh"

namespace bukiva {

void Screen::SetOutputWindow(int left, int top, int right, int bottom) {
  left = std::clamp(left, 1, kScreenColumns);
  right = std::clamp(right, left, kScreenColumns);
  top = std::clamp(top, 1, kScreenRows);
  bottom = std::clamp(bottom, top, kScreenRows);
  window_ = {left, top, right, bottom};
  MoveCursor(left, top);
}

void Screen::GotoXY(int x, int y) {
  // Positions outside the window are ignored.
  if (x < 1 || y < 1 || x > window_.right - window_.left + 1 ||
      y > window_.bottom - window_.top + 1)
    return;
  MoveCursor(window_.left + x - 1, window_.top + y - 1);
}

void Screen::ScrollOutputWindowUp() {
  const int width = window_.right - window_.left + 1;
  for (int row = window_.top; row < window_.bottom; ++row) {
    std::copy_n(&At(window_.left, row + 1), width, &At(window_.left, row));
  }
  std::fill_n(&At(window_.left, window_.bottom), width, Cell{' ', text_attr_});
  Touch();
}

void Screen::ConsoleWrite(std::string_view text) {
  // A cursor left outside the window (after MoveCursor) is brought back into it.
  int column = std::clamp(cursor_column_, window_.left, window_.right);
  int row = std::clamp(cursor_row_, window_.top, window_.bottom);
  const auto line_feed = [&] {
    if (row < window_.bottom)
      ++row;
    else
      ScrollOutputWindowUp();
  };
  for (char c : text) {
    switch (c) {
      case '\r':
        column = window_.left;
        break;
      case '\n':
        line_feed();
        break;
      case '\b':
        if (column > window_.left) --column;
        break;
      case '\a':
        break;
      default:
        At(column, row) = Cell{static_cast<uint8_t>(c), text_attr_};
        if (++column > window_.right) {
          column = window_.left;
          line_feed();
        }
    }
  }
  MoveCursor(column, row);
}

void Screen::ClearOutputWindow() {
  for (int row = window_.top; row <= window_.bottom; ++row)
    std::fill_n(&At(window_.left, row), window_.right - window_.left + 1, Cell{' ', text_attr_});
  Touch();
  MoveCursor(window_.left, window_.top);
}

}  // namespace bukiva
