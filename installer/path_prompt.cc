#include "installer/path_prompt.hh"

#include <algorithm>

namespace bukiva {

namespace {

// The field shows the line's tail when it is longer than the field, so the cursor always has
// a cell after the last character; the rest of the field is blank.
void ShowField(Screen& screen, int column, int row, int width, uint8_t attr,
               const std::string& line) {
  const size_t shown = std::min(line.size(), static_cast<size_t>(width - 1));
  std::string cells = line.substr(line.size() - shown);
  cells.resize(static_cast<size_t>(width), ' ');
  screen.WriteAttr(column, row, attr, cells);
  screen.MoveCursor(column + static_cast<int>(shown), row);
}

}  // namespace

std::string ReadConsoleLine(Screen& screen, Keyboard& keyboard, int column, int row, int width,
                            uint8_t attr) {
  std::string line;
  width = std::clamp(width, 2, kScreenColumns - column + 1);
  ShowField(screen, column, row, width, attr, line);
  while (true) {
    const LineInput input = keyboard.ReadLineInput();
    if (input.pasted) {
      // A pasted path is typed in, as far as the line takes it; one beep for what is dropped.
      bool dropped = false;
      for (const char c : input.text) {
        if (static_cast<uint8_t>(c) >= ' ' && c != 127 && line.size() < kLongestPath)
          line += c;
        else
          dropped = true;
      }
      if (dropped) keyboard.Beep();
      ShowField(screen, column, row, width, attr, line);
      continue;
    }
    const KeyPair key = input.key;
    if (key.ch == '\r') {
      if (!line.empty()) return line;
      continue;
    }
    if (key.ch == '\b') {
      if (line.empty()) continue;
      line.pop_back();
    } else if (key.ch >= ' ' && key.ch != 127 && line.size() < kLongestPath) {
      line += static_cast<char>(key.ch);
    } else {
      continue;
    }
    ShowField(screen, column, row, width, attr, line);
  }
}

}  // namespace bukiva
