// The line editors over the in-memory page, with key scripts written as short strings:
// "ab{Left*2}x{Enter}" types a, b, presses Left twice, types x and presses Enter.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "editing/line_editor.hh"
#include "screen/keyboard.hh"
#include "screen/memory_terminal.hh"
#include "screen/screen.hh"

namespace bukiva::test {

struct EditorFixture {
  explicit EditorFixture(int video_mode = kColourMode)
      : screen(video_mode), keyboard(terminal), editor{screen, keyboard, state} {}

  // Plain text arrives as UTF-8 (so "ä" types code 132); {Name} or {Name*n} presses a key.
  EditorFixture& Keys(std::string_view script) {
    static const std::map<std::string, std::pair<uint8_t, uint8_t>, std::less<>> kNamed = {
        {"Enter", {13, 0}},    {"Esc", {27, 0}},       {"BS", {8, 0}},          {"Tab", {9, 0}},
        {"CtrlY", {25, 0}},    {"LBrace", {'{', 0}},   {"RBrace", {'}', 0}},    {"Home", {0, 71}},
        {"Up", {0, 72}},       {"PgUp", {0, 73}},      {"Left", {0, 75}},       {"Right", {0, 77}},
        {"End", {0, 79}},      {"Down", {0, 80}},      {"PgDn", {0, 81}},       {"Ins", {0, 82}},
        {"Del", {0, 83}},      {"CtrlLeft", {0, 115}}, {"CtrlRight", {0, 116}}, {"F1", {0, 59}},
        {"F5", {0, 63}},
        {"F10", {0, 68}},      {"ShiftF1", {0, 84}},   {"AltF10", {0, 113}},    {"AltE", {0, 18}},
        {"CtrlEnd", {0, 117}},
    };
    size_t at = 0;
    while (at < script.size()) {
      if (script[at] != '{') {
        size_t end = script.find('{', at);
        if (end == std::string_view::npos) end = script.size();
        terminal.Text(script.substr(at, end - at));
        at = end;
        continue;
      }
      size_t close = script.find('}', at);
      std::string_view token = script.substr(at + 1, close - at - 1);
      at = close + 1;
      int times = 1;
      if (size_t star = token.find('*'); star != std::string_view::npos) {
        times = std::stoi(std::string(token.substr(star + 1)));
        token = token.substr(0, star);
      }
      auto key = kNamed.find(token);
      if (key == kNamed.end()) {
        ADD_FAILURE() << "unknown key {" << token << "}";
        continue;
      }
      for (int i = 0; i < times; ++i) {
        if (key->second.first != 0) {
          terminal.Key(key->second.first);
        } else {
          terminal.Scan(key->second.second);
        }
      }
    }
    return *this;
  }

  // Code page 437 characters of a run of cells.
  std::string Text(int column, int row, int length) const {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(screen.At(column + i, row).ch);
    return text;
  }
  // True when every cell of the run has the attribute.
  bool RunHasAttr(int column, int row, int length, uint8_t attr) const {
    for (int i = 0; i < length; ++i) {
      if (screen.At(column + i, row).attr != attr) return false;
    }
    return true;
  }

  MemoryTerminal terminal;
  Screen screen;
  Keyboard keyboard;
  LineEditorState state;
  LineEditor editor;
};

}  // namespace bukiva::test
