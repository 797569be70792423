// A menu bar context over the in-memory page with a scripted keyboard, for menu tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/command_table.hh"
#include "menus/help_file.hh"
#include "menus/menu_context.hh"
#include "text/cp437.hh"
#include "screen/keyboard.hh"
#include "screen/memory_terminal.hh"
#include "screen/screen.hh"
#include "screen/windows.hh"

namespace bukiva::testing {

// A typed character and an extended key, as a key script writes them.
inline InputEvent K(uint8_t ch) { return InputEvent::Char(ch); }
inline InputEvent X(uint8_t scan) { return InputEvent::Extended(scan); }

// The mouse reports that make ReadKeyCode give a mouse code on a mouse terminal: a move of five
// cells from where the last report left the pointer, or a click (press and release) there.
// Typed characters never give these codes.
class MouseScript {
 public:
  explicit MouseScript(MemoryTerminal& terminal) : terminal_(terminal) {}

  static bool IsMouseCode(uint8_t code) {
    return code == keys::kMouseDown || code == keys::kMouseUp || code == keys::kMouseLeft ||
           code == keys::kMouseRight || code == keys::kMouseLeftButton ||
           code == keys::kMouseRightButton;
  }

  void Code(KeyCode code) {
    if (!started_) {  // the first report of all only says where the pointer is
      terminal_.Mouse(column_, row_, false, false);
      started_ = true;
    }
    switch (code) {
      case keys::kMouseDown: row_ += 5; break;
      case keys::kMouseUp: row_ -= 5; break;
      case keys::kMouseLeft: column_ -= 5; break;
      case keys::kMouseRight: column_ += 5; break;
      default: {
        const bool left = code == keys::kMouseLeftButton;
        terminal_.Mouse(column_, row_, left, !left);
        break;
      }
    }
    terminal_.Mouse(column_, row_, false, false);
  }

 private:
  MemoryTerminal& terminal_;
  int column_ = 40;
  int row_ = 13;
  bool started_ = false;
};

struct MenuFixture {
  explicit MenuFixture(int video_mode = kColourMode, bool mouse = false)
      : terminal(mouse),
        screen(video_mode),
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
  OverlappingWindows windows;
  ColourSettings state;
  std::vector<std::string> help_calls;
  MenuContext ctx;
};

}  // namespace bukiva::testing
