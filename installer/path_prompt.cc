#include "installer/path_prompt.hh"

namespace bukiva {

namespace {

// The cell of the i-th character of the line (0-based).
void CellOf(int column, int row, int i, int& at_column, int& at_row) {
  const int offset = (column - 1) + i;
  at_column = offset % kScreenColumns + 1;
  at_row = row + offset / kScreenColumns;
}

}  // namespace

std::string ReadConsoleLine(Screen& screen, Keyboard& keyboard, int column, int row,
                            uint8_t attr) {
  std::string line;
  while (true) {
    int at_column = 0, at_row = 0;
    CellOf(column, row, static_cast<int>(line.size()), at_column, at_row);
    screen.MoveCursor(at_column, at_row);
    const KeyPair key = keyboard.ReadKeyPair();
    if (key.ch == '\r') {
      if (!line.empty()) return line;
    } else if (key.ch == '\b') {
      if (!line.empty()) {
        line.pop_back();
        CellOf(column, row, static_cast<int>(line.size()), at_column, at_row);
        screen.WriteAttr(at_column, at_row, attr, " ");
      }
    } else if (key.ch >= ' ' && key.ch != 127 && line.size() < kLongestPath &&
               at_row <= kScreenRows) {
      screen.WriteAttr(at_column, at_row, attr, std::string(1, static_cast<char>(key.ch)));
      line += static_cast<char>(key.ch);
    }
  }
}

}  // namespace bukiva
