/*
 * Computes highlight moves on a page numbered from 1, row by row, and builds the picker's texts.
 * The functions keep no state; a move expects s between 1 and n.
 */
#include "menus/file_picker_rules.hh"

namespace bukiva {

namespace {

bool LastColumn(int s, int columns) { return s % columns == 0; }
bool FirstColumn(int s, int columns) { return (s - 1) % columns == 0; }

// Up from the top row: the bottom of the previous column (from entry 1, the last column).
int UpWrap(int s, int n, int columns, int rows) {
  // Starts from a full page and goes up by rows to an existing entry: with n 10, 4 columns and 15
  // rows, entry 3 gives 58, then 10.
  int t = s == 1 ? columns * rows : (s - 1) + columns * (rows - 1);
  while (t > n) t -= columns;
  // A single short row may lack the column: n 2 and s 1 run down to 0, so the last entry is taken.
  return t > 0 ? t : n;
}

// Down from the bottom: the top of the next column (from the last column, entry 1).
int DownWrap(int s, int n, int columns) {
  // With 4 columns, entry 9 is in column 1, so 8 % 4 + 2 gives 2, the top of column 2.
  const int t = LastColumn(s, columns) ? 1 : (s - 1) % columns + 2;
  return t > n ? 1 : t;
}

}  // namespace

int MoveHighlight(KeyCode key, int s, int n, int columns, int rows) {
  switch (key) {
    case keys::kUp:
      return s > columns ? s - columns : UpWrap(s, n, columns, rows);
    case keys::kDown:
      return s + columns <= n ? s + columns : DownWrap(s, n, columns);
    case keys::kLeft:
      return s > 1 ? s - 1 : n;
    case keys::kRight:
      return s < n ? s + 1 : 1;
    case keys::kMouseUp:
      // Mouse moves stop at the edges, where the arrow keys above wrap round.
      return s > columns ? s - columns : s;
    case keys::kMouseDown:
      return s + columns <= n ? s + columns : s;
    case keys::kMouseLeft:
      return FirstColumn(s, columns) ? s : s - 1;
    case keys::kMouseRight:
      return LastColumn(s, columns) || s == n ? s : s + 1;
    default:
      return s;
  }
}

std::string ParentDirectory(std::string_view directory) {
  std::string parent(directory);
  if (!parent.empty()) parent.pop_back();
  while (!parent.empty() && parent.back() != '/') parent.pop_back();
  if (!parent.empty()) parent.pop_back();
  // Nothing left is the root.
  if (parent.empty()) parent = "/";
  return parent;
}

std::string PickerTitle(std::string_view directory, std::string_view mask, int room) {
  std::string title = " Directory " + std::string(directory) + std::string(mask) + " ";
  // A long directory is dropped whole, not cut: 53 cells with "*.*" leave room for 38 characters
  // of it.
  if (static_cast<int>(title.size()) <= room) return title;
  return " " + std::string(mask) + " ";
}

std::string FileInfoText(std::string_view name, uint64_t size, const std::tm& time) {
  using std::to_string;
  // tm_mon counts from 0 and tm_year from 1900; the year keeps two digits at most, so 2005 shows
  // as 5.
  return std::string(name) + "  " + to_string(size) + "  " + to_string(time.tm_mday) + "." +
         to_string(time.tm_mon + 1) + "." + to_string((time.tm_year + 1900) % 100) + "  " +
         to_string(time.tm_hour) + ":" + to_string(time.tm_min);
}

}  // namespace bukiva
