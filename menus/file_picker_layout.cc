/*
 * Sets the picker's colours, brings its settings into range and turns entry numbers into screen
 * cells. ValidateLayout settles columns and rows before the position, which is centred from them,
 * and EntryPosition relies on columns being at least 1.
 */
#include "menus/file_picker_layout.hh"

#include <algorithm>

namespace bukiva {

void FilePickerLayout::SetMessageColours(int foreground, int background, bool monochrome) {
  message_foreground = foreground;
  message_background = background;
  if (!monochrome) {
    frame_foreground = foreground;
    frame_background = background;
  }
}

void FilePickerLayout::ResetToStandard(bool monochrome) {
  // Saved first, because assigning a fresh FilePickerLayout overwrites these two as well.
  const int keep_foreground = message_foreground;
  const int keep_background = message_background;
  *this = FilePickerLayout{};
  message_foreground = keep_foreground;
  message_background = keep_background;
  if (monochrome) {
    frame_foreground = 15;
    frame_background = 0;
    directory_foreground = 7;
    file_foreground = 0;
    highlight_background = 7;
  } else {
    frame_foreground = message_foreground;
    frame_background = message_background;
  }
}

void ValidateLayout(FilePickerLayout& l) {
  const int info = l.Info();
  if (l.info_line && l.columns < 4) l.columns = 4;
  if (l.columns < 1 || l.columns > kMaxPickerColumns) l.columns = kMaxPickerColumns;
  if (l.rows < 1 || l.rows + info > kMaxPickerRows) l.rows = kMaxPickerRows - info;
  const int width = kEntryWidth * l.columns;
  if (l.x < 1 || l.x > 79 - width) {
    l.x = l.columns == kMaxPickerColumns ? 1 : 40 - (width + 2) / 2;
  }
  if (l.y < 1 || l.y > 24 - l.rows - info) l.y = (23 - l.rows - info) / 2;
  l.x = std::max(l.x, 1);
  // With 23 rows in all, centring gives (23 - 23) / 2 = 0, which is raised to the first screen
  // row.
  l.y = std::max(l.y, 1);
}

// With x 15, y 5, 4 columns and the info line, entry 6 is column 2 of row 2: cell (29, 8).
CellPosition EntryPosition(const FilePickerLayout& l, int i) {
  const int c = (i - 1) % l.columns + 1;
  const int r = (i - 1) / l.columns + 1;
  return {l.x + kEntryWidth * (c - 1) + 1, l.y + l.Info() + r};
}

}  // namespace bukiva
