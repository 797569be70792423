/*
 * Draws text, boxes, shadows and saved rectangles into one flat array of cells, kept row after
 * row. Offset turns 1-based positions into an index, and the text and run writers test that index
 * against the page, not the column against the row, so their output flows on into the next row.
 * Boxes and cleared areas are built from WriteRun, while shadows are shaded cell by cell and
 * clipped. Code that changes cells_ must be followed by Touch, because the generation count is how
 * a presenter learns that the page has changed.
 */
#include "screen/screen.hh"

#include <algorithm>
#include <cstddef>

namespace bukiva {
namespace {

constexpr int kPageCells = kScreenColumns * kScreenRows;

// A run of n copies: lengths outside 1..80 give a single character.
int RunLength(int n) { return n >= 1 && n <= kScreenColumns ? n : 1; }

// Column 1 of row 1 gives 0 and column 80 of row 25 gives 1999. Nothing is checked here: column 81
// of row 1 gives 80, the first cell of row 2, and row 0 gives negative values, so callers test the
// position or the result.
int Offset(int column, int row) { return (row - 1) * kScreenColumns + (column - 1); }

bool InPage(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

}  // namespace

// Foreground 15 on background 1 gives 31. A foreground above 15 spills into the background: 16 on
// 0 is the same byte as 0 on 1.
uint8_t MakeAttr(int foreground, int background) {
  return static_cast<uint8_t>(foreground + 16 * background);
}

Screen::Screen(int video_mode) : video_mode_(video_mode), cells_(kPageCells) {}

// The generation rises when the reference is handed out, not when it is written through, so a
// reference kept across a presentation could change a cell unnoticed.
Cell& Screen::At(int column, int row) {
  Touch();  // the caller may change the cell
  // The scratch cell is reset on each such call, so an earlier write outside the page is not read
  // back.
  if (!InPage(column, row)) return scratch_ = Cell{};
  return cells_[Offset(column, row)];
}

const Cell& Screen::At(int column, int row) const {
  static const Cell outside{};
  return InPage(column, row) ? cells_[Offset(column, row)] : outside;
}

// Text runs on through the page in memory order, so a write past column 80 continues on the next
// row; it stops at the end of the page.
void Screen::WriteAttr(int column, int row, uint8_t attr, std::string_view text) {
  int offset = Offset(column, row);
  for (char c : text) {
    if (offset >= kPageCells) break;
    // Characters before the page are skipped but still counted, so the rest of the text lands
    // where it would have stood anyway.
    if (offset >= 0) cells_[offset] = Cell{static_cast<uint8_t>(c), attr};
    ++offset;
  }
  Touch();
}

void Screen::WriteAt(int column, int row, int foreground, int background, std::string_view text) {
  WriteAttr(column, row, MakeAttr(foreground, background), text);
}

void Screen::WriteCentred(int row, int foreground, int background, std::string_view text) {
  // The halved length rounds down, so texts of 10 and 11 bytes both start at column 35.
  WriteAt(40 - static_cast<int>(text.size()) / 2, row, foreground, background, text);
}

// Replaces the characters and keeps each cell's attribute, so text can change without knowing the
// colours beneath it.
void Screen::WriteChars(int column, int row, std::string_view text) {
  int offset = Offset(column, row);
  for (char c : text) {
    if (offset >= kPageCells) break;
    if (offset >= 0) cells_[offset].ch = static_cast<uint8_t>(c);
    ++offset;
  }
  Touch();
}

void Screen::WriteRun(int column, int row, uint8_t attr, uint8_t ch, int n) {
  int offset = Offset(column, row);
  for (int k = RunLength(n); k > 0 && offset < kPageCells; --k, ++offset) {
    if (offset >= 0) cells_[offset] = Cell{ch, attr};
  }
  Touch();
}

void Screen::ClearArea(int left, int top, int right, int bottom, int foreground, int background) {
  // Without this limit a right edge of 90 would make 90 cells from column 1, which RunLength cuts
  // to one, or from column 50 a run that spills into the next row.
  right = std::min(right, kScreenColumns);
  const uint8_t attr = MakeAttr(foreground, background);
  for (int row = top; row <= bottom; ++row) WriteRun(left, row, attr, ' ', right - left + 1);
}

// The values follow the field order of FrameChars, so style 1 has 196 as its horizontal and 179 as
// its vertical. The default case keeps the low byte: 298 frames with character 42.
FrameChars FrameStyle(int style) {
  switch (style) {
    case 0:
      return {' ', ' ', ' ', ' ', ' ', ' '};
    case 1:
      return {218, 191, 192, 217, 196, 179};
    case 2:
      return {201, 187, 200, 188, 205, 186};
    case 3:
      return {214, 183, 211, 189, 196, 186};
    case 4:
      return {213, 184, 212, 190, 205, 179};
    default: {
      const auto v = static_cast<uint8_t>(style);
      return {v, v, v, v, v, v};
    }
  }
}

void Screen::DrawBox(int left, int top, int right, int bottom, int foreground, int background,
                     int style) {
  const FrameChars f = FrameStyle(style);
  const uint8_t attr = MakeAttr(foreground, background);
  const auto put = [&](int column, int row, uint8_t ch) { WriteRun(column, row, attr, ch, 1); };
  put(left, top, f.top_left);
  WriteRun(left + 1, top, attr, f.horizontal, right - left - 1);
  put(right, top, f.top_right);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    put(left, row, f.vertical);
    put(right, row, f.vertical);
  }
  put(left, bottom, f.bottom_left);
  WriteRun(left + 1, bottom, attr, f.horizontal, right - left - 1);
  put(right, bottom, f.bottom_right);
  ClearArea(left + 1, top + 1, right - 1, bottom - 1, foreground, background);
}

// In colour the character stays and just its attribute changes; in monochrome the whole cell is
// replaced. Touch is left to DrawShadow, which calls it once for the whole shadow.
void Screen::ShadeCell(int column, int row) {
  if (!InPage(column, row)) return;
  Cell& cell = cells_[Offset(column, row)];
  if (Monochrome())
    cell = Cell{176, 7};
  else
    cell.attr = 8;
}

// Position and size are those of the box casting the shadow. A box at column 10, row 5, 20 wide
// and 6 high, shades columns 30 and 31 on rows 6 to 11, then columns 12 to 29 on row 11.
void Screen::DrawShadow(int column, int row, int width, int height) {
  if (column + width <= kScreenColumns) {
    const int part_width = column + width == kScreenColumns ? 1 : 2;
    // A box that ends on row 25 has no row below it, so the right strip stops level with the box.
    const int last_row = row + height > kScreenRows ? row + height - 1 : row + height;
    for (int r = row + 1; r <= last_row; ++r)
      for (int c = column + width; c < column + width + part_width; ++c) ShadeCell(c, r);
  }
  if (row + height <= kScreenRows) {
    for (int c = column + 2; c <= column + width - 1; ++c) ShadeCell(c, row + height);
  }
  Touch();
}

namespace {
bool InsidePage(int column, int row, int width, int height) {
  return column >= 1 && row >= 1 && width >= 0 && height >= 0 &&
         column + width - 1 <= kScreenColumns && row + height - 1 <= kScreenRows;
}
}  // namespace

void Screen::SaveRect(int column, int row, int width, int height, ScreenSnapshot& buffer) const {
  if (InsidePage(column, row, width, height)) {  // the usual case: whole row pieces
    buffer.resize(static_cast<size_t>(width) * height);
    for (int r = 0; r < height; ++r) {
      const auto from = cells_.begin() + Offset(column, row + r);
      std::copy(from, from + width, buffer.begin() + static_cast<std::ptrdiff_t>(r) * width);
    }
    return;
  }
  // The buffer keeps its full size, with blanks for cells off the page, so RestoreRect can walk it
  // in the same order and match each cell to its place.
  buffer.assign(static_cast<size_t>(std::max(width, 0) * std::max(height, 0)), Cell{});
  size_t i = 0;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c, ++i) {
      const int offset = Offset(column + c, row + r);
      if (offset >= 0 && offset < kPageCells) buffer[i] = cells_[offset];
    }
  }
}

void Screen::RestoreRect(int column, int row, int width, int height, const ScreenSnapshot& buffer) {
  // The block copy would read past a buffer smaller than the rectangle; the loop below stops where
  // the buffer ends. Width must equal the one used for saving, since it sets where each row
  // begins.
  if (InsidePage(column, row, width, height) &&
      buffer.size() >= static_cast<size_t>(width) * height) {
    for (int r = 0; r < height; ++r) {
      const auto from = buffer.begin() + static_cast<std::ptrdiff_t>(r) * width;
      std::copy(from, from + width, cells_.begin() + Offset(column, row + r));
    }
    Touch();
    return;
  }
  size_t i = 0;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width && i < buffer.size(); ++c, ++i) {
      const int offset = Offset(column + c, row + r);
      if (offset >= 0 && offset < kPageCells) cells_[offset] = buffer[i];
    }
  }
  Touch();
}

ScreenSnapshot Screen::SaveAll() const { return cells_; }

void Screen::RestoreAll(const ScreenSnapshot& snapshot) {
  std::copy_n(snapshot.begin(), std::min(snapshot.size(), cells_.size()), cells_.begin());
  Touch();
}

void Screen::ShowLineMessage(int row, int foreground, int background, std::string_view text) {
  // Saved before the row is overwritten. The store does not record its row, so RestoreLine has to
  // be given the same one.
  SaveRect(1, row, kScreenColumns, 1, line_store_);
  WriteAt(1, row, foreground, background, CentreInField(text, kScreenColumns, ' '));
}

void Screen::RestoreLine(int row) {
  if (!line_store_.empty()) RestoreRect(1, row, kScreenColumns, 1, line_store_);
}

// No Touch, as the generation counts cell changes; the cursor has to be compared separately.
// Positions are not clamped here.
void Screen::MoveCursor(int column, int row) {
  cursor_column_ = column;
  cursor_row_ = row;
}

}  // namespace bukiva
