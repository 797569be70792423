// A menu bar context over the in-memory page with a scripted keyboard, for menu tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/command_table.hh"
#include "menus/help_file.hh"
#include "menus/menu_state.hh"
#include "text/cp437.hh"
#include "screen/keyboard.hh"
#include "screen/memory_terminal.hh"
#include "screen/screen.hh"
#include "screen/windows.hh"

namespace bukiva::testing {

struct MenuFixture {
  explicit MenuFixture(int video_mode = kColourMode)
      : screen(video_mode),
        keyboard(terminal),
        windows(screen),
        ctx{screen, keyboard, windows, state, ShownCommands(),
            [this](const std::string& help_key) { help_calls.push_back(help_key); }} {
    FillBackground();
  }

  // A varied page so that anything left behind, or anything not put back, shows.
  void FillBackground() {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        Cell& cell = screen.At(column, row);
        cell.ch = static_cast<uint8_t>('a' + (column + row) % 26);
        cell.attr = static_cast<uint8_t>(0x10 + (column * 7 + row) % 0x60);
      }
    }
  }

  // Code page 437 characters of a run of cells.
  std::string Text(int column, int row, int length) const {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(screen.At(column + i, row).ch);
    return text;
  }
  uint8_t Attr(int column, int row) const { return screen.At(column, row).attr; }
  // True when every cell of the run has the attribute.
  bool RunHasAttr(int column, int row, int length, uint8_t attr) const {
    for (int i = 0; i < length; ++i) {
      if (screen.At(column + i, row).attr != attr) return false;
    }
    return true;
  }

  // "" when the page equals the snapshot, else where and how the first cell differs.
  std::string DifferenceFrom(const ScreenSnapshot& snapshot) const {
    const ScreenSnapshot now = screen.SaveAll();
    for (size_t i = 0; i < now.size() && i < snapshot.size(); ++i) {
      if (!(now[i] == snapshot[i])) {
        return "column " + std::to_string(i % kScreenColumns + 1) + " row " +
               std::to_string(i / kScreenColumns + 1) + ": now " + std::to_string(now[i].ch) +
               "/" + std::to_string(now[i].attr) + ", was " + std::to_string(snapshot[i].ch) +
               "/" + std::to_string(snapshot[i].attr);
      }
    }
    return now.size() == snapshot.size() ? "" : "size differs";
  }

  MemoryTerminal terminal;
  Screen screen;
  Keyboard keyboard;
  SaaWindows windows;
  ColourSettings state;
  std::vector<std::string> help_calls;
  MenuContext ctx;
};

}  // namespace bukiva::testing
