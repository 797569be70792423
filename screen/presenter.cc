/*
 * Draws the page through curses, touching only cells that differ from shadow_, the copy of what
 * was last drawn. Start needs curses to be running already and comes before the first Present; it
 * clears valid_, which forces a full repaint. Present compares and records the cells, PutCell
 * turns each changed one into a curses character, and PutCursor follows. The cursor's shape
 * bypasses curses and is written straight to the output.
 */
#include "screen/presenter.hh"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include "screen/cell_style.hh"
#include "text/cp437.hh"

namespace bukiva {
namespace {

// Pair 0 is the terminal default, made light grey on black (PC attribute 7); pairs are
// numbered so that combination lands on 0.
short PairOf(int foreground, int background, int colours) {
  int per_row = colours >= 16 ? 16 : 8;
  // The XOR swaps numbers within each group of eight and keeps them distinct: grey on black is 7 ^
  // 7 = 0, black on black is 0 ^ 7 = 7.
  return static_cast<short>((background * per_row + foreground) ^ 7);
}

std::string TerminfoString(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  // tigetstr reports a missing string as null and a name that is no string capability as -1; both
  // become empty, which later means the shape is not sent.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

void WriteOut(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take only part of the bytes, so the loop goes on from there; on an error the rest
    // is dropped.
    ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

void Presenter::Start(int colours, bool utf8) {
  colours_ = colours;
  utf8_ = utf8;
  cursor_style_ = TerminfoString("Ss");
  shadow_.assign(kScreenColumns * kScreenRows, Cell{});
  valid_ = false;
  shape_sent_ = false;
  if (colours_ == 0) return;
  start_color();
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  int per_row = colours_ >= 16 ? 16 : 8;
  for (int bg = 0; bg < per_row; ++bg) {
    for (int fg = 0; fg < per_row; ++fg) {
      short pair = PairOf(fg, bg, colours_);
      // init_pair cannot set pair 0; assume_default_colors above has given it its colours.
      if (pair != 0) init_pair(pair, static_cast<short>(fg), static_cast<short>(bg));
    }
  }
}

void Presenter::PutCell(int column, int row, Cell cell) {
  CellStyle style = StyleOf(cell.attr, colours_, colours_ == 0);
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.reverse) attrs |= A_REVERSE;
  if (style.underline) attrs |= A_UNDERLINE;
  short pair = colours_ == 0 ? 0 : PairOf(style.foreground, style.background, colours_);
  // Hidden text is drawn as a blank, so it needs no curses attribute of its own.
  uint8_t code = style.hidden ? ' ' : cell.ch;
  if (utf8_) {
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(code)), 0};
    cchar_t wide;
    setcchar(&wide, text, attrs, pair, nullptr);
    mvadd_wch(row - top_row_, column - 1, &wide);
    return;
  }
  Fallback fallback = Cp437Fallback(code);
  chtype ch = fallback.acs != 0 ? NCURSES_ACS(fallback.acs)
                                : static_cast<chtype>(static_cast<unsigned char>(fallback.ascii));
  mvaddch(row - top_row_, column - 1, ch | attrs | COLOR_PAIR(pair));
}

void Presenter::PutCursor(const Screen& page) {
  CursorShape shape = page.Cursor();
  // When the terminal starts at page row 2, a cursor on page row 1 has no line to stand on and is
  // hidden.
  if (shape == CursorShape::Hidden || page.CursorRow() < top_row_) {
    curs_set(0);
  } else {
    curs_set(1);
    move(page.CursorRow() - top_row_, page.CursorColumn() - 1);
  }
}

void Presenter::Present(const Screen& page, int top_row) {
  if (top_row != top_row_) {
    top_row_ = top_row;
    // Every terminal line now shows another page row, so comparing with the shadow copy would
    // leave old lines standing.
    valid_ = false;
  }
  // Makes the next refresh repaint the terminal from nothing, wiping whatever curses does not know
  // is there.
  if (!valid_) clearok(curscr, TRUE);
  // The same page at the same generation has no changed cell: only the cursor may have moved
  // (a key that only moves the cursor, or a wait that changes nothing).
  const bool unchanged =
      valid_ && &page == presented_page_ && page.Generation() == presented_generation_;
  if (!unchanged) {
    const std::vector<Cell>& cells = page.Cells();
    for (int row = top_row_; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        size_t i = static_cast<size_t>((row - 1) * kScreenColumns + column - 1);
        if (valid_ && cells[i] == shadow_[i]) continue;
        PutCell(column, row, cells[i]);
        shadow_[i] = cells[i];
      }
    }
  }
  valid_ = true;
  presented_page_ = &page;
  presented_generation_ = page.Generation();
  // The cursor is placed after the cells, because drawing each cell moves it.
  PutCursor(page);
  refresh();
  CursorShape shape = page.Cursor();
  // The shape is sent only when it differs from the last one sent; a hidden cursor leaves that
  // record alone.
  if (!cursor_style_.empty() && shape != CursorShape::Hidden &&
      (!shape_sent_ || shape != shown_shape_)) {
    WriteOut(tiparm(cursor_style_.c_str(), CursorStyleNumber(shape)));
    shown_shape_ = shape;
    shape_sent_ = true;
  }
}

}  // namespace bukiva
