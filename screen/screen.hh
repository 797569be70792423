// The 80 x 25 page of character and attribute cells, and every drawing operation on it; the
// console output inside an output window (SetOutputWindow ... ClearOutputWindow) is in
// screen_console.cc. Nothing here talks to a terminal: a presenter brings the page to one (see
// terminal_port.hh).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.hh"

namespace bukiva {

// Texts on the page are code page 437 byte strings.
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

// Width x height cells, row after row; the whole screen is 80 x 25 cells (4000 bytes).
using ScreenSnapshot = std::vector<Cell>;

enum class CursorShape { Hidden, Normal, Half, Block };

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kMonochromeMode = 7;
inline constexpr int kColourMode = 3;

// Foreground + 16 x background, kept to 8 bits (backgrounds 8-15 set the blink bit).
uint8_t MakeAttr(int foreground, int background);

class Screen {
 public:
  explicit Screen(int video_mode = kColourMode);

  // Fixed at start; 7 means monochrome.
  int VideoMode() const { return video_mode_; }
  bool Monochrome() const { return video_mode_ == kMonochromeMode; }

  // 1-based cell access. Callers keep positions inside the page; a position outside it gives a
  // scratch cell that is never shown.
  Cell& At(int column, int row);
  const Cell& At(int column, int row) const;
  const std::vector<Cell>& Cells() const { return cells_; }

  // Text runs continue on the next row past column 80; nothing clips.
  void WriteAttr(int column, int row, uint8_t attr, std::string_view text);
  void WriteAt(int column, int row, int foreground, int background, std::string_view text);
  void WriteCentred(int row, int foreground, int background, std::string_view text);
  void WriteChars(int column, int row, std::string_view text);

  void ClearArea(int left, int top, int right, int bottom, int foreground, int background);
  void DrawBox(int left, int top, int right, int bottom, int foreground, int background, int style);
  void DrawShadow(int column, int row, int width, int height);

  void SaveRect(int column, int row, int width, int height, ScreenSnapshot& buffer) const;
  void RestoreRect(int column, int row, int width, int height, const ScreenSnapshot& buffer);
  ScreenSnapshot SaveAll() const;
  void RestoreAll(const ScreenSnapshot& snapshot);

  // One program-wide row store: a second message before RestoreLine replaces it.
  void ShowLineMessage(int row, int foreground, int background, std::string_view text);
  void RestoreLine(int row);

  void CursorNormal() { cursor_shape_ = CursorShape::Normal; }
  void CursorHalf() { cursor_shape_ = CursorShape::Half; }
  void CursorBlock() { cursor_shape_ = CursorShape::Block; }
  void CursorHide() { cursor_shape_ = CursorShape::Hidden; }
  CursorShape Cursor() const { return cursor_shape_; }
  void SetCursorShape(CursorShape shape) { cursor_shape_ = shape; }

  // Absolute 1-based cursor cell.
  void MoveCursor(int column, int row);
  int CursorColumn() const { return cursor_column_; }
  int CursorRow() const { return cursor_row_; }

  // Console output at the cursor, confined to an output window (the whole page by default):
  // used by the nested windows and by the shell banner.
  void SetTextAttr(uint8_t attr) { text_attr_ = attr; }
  uint8_t TextAttr() const { return text_attr_; }
  void SetOutputWindow(int left, int top, int right, int bottom);
  void ResetOutputWindow() { SetOutputWindow(1, 1, kScreenColumns, kScreenRows); }
  struct OutputWindow {
    int left, top, right, bottom;
  };
  OutputWindow GetOutputWindow() const { return window_; }
  // Cursor relative to the output window, (1, 1) its top-left cell.
  void GotoXY(int x, int y);
  // Writes at the cursor in the text attribute, wrapping and scrolling inside the output window.
  void ConsoleWrite(std::string_view text);
  void ClearOutputWindow();

  // Bumped on every change of a cell; lets a presenter skip unchanged pages quickly.
  uint64_t Generation() const { return generation_; }

 private:
  void Touch() { ++generation_; }
  // n copies of ch; lengths outside 1..80 give one.
  void WriteRun(int column, int row, uint8_t attr, uint8_t ch, int n);
  void ShadeCell(int column, int row);
  void ScrollOutputWindowUp();

  int video_mode_;
  std::vector<Cell> cells_;
  std::vector<Cell> line_store_;
  Cell scratch_;
  CursorShape cursor_shape_ = CursorShape::Hidden;
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  uint8_t text_attr_ = 7;
  OutputWindow window_{1, 1, kScreenColumns, kScreenRows};
  uint64_t generation_ = 0;
};

// Frame characters of DrawBox styles; style values outside 0-4 frame with that character code.
struct FrameChars {
  uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};
FrameChars FrameStyle(int style);

}  // namespace bukiva
