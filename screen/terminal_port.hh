// What the program sees of the outside world: input events, the passing of time and the bell.
// The real implementation presents the page on a terminal; tests use MemoryTerminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace bukiva {

// The terminal's own form of input: one key (as its PC pair), mouse report or size change, as
// the input decoder delivers it; Keyboard turns it into a KeyPair or a KeyCode.
struct InputEvent {
  enum class Kind : uint8_t { Key, Mouse, Resize, Paste };
  Kind kind = Kind::Key;
  // Key: the PC pair. ch != 0 is a code page 437 character; ch == 0 means an extended key
  // with its scan code (F1 = 59, Up = 72 ...).
  uint8_t ch = 0;
  uint8_t scan = 0;
  // Mouse: pointer cell (1-based) and the buttons held after this report.
  int column = 0;
  int row = 0;
  bool left = false;
  bool right = false;
  int wheel = 0;  // -1 wheel up, +1 wheel down, 0 none
  // Paste: the pasted characters in code page 437, line ends and tabs already blanks. A paste
  // is never keys: only a line editor takes it.
  std::string text;

  static InputEvent Char(uint8_t c, uint8_t scan = 0) {
    InputEvent event;
    event.ch = c;
    event.scan = scan;
    return event;
  }
  static InputEvent Extended(uint8_t scan) { return Char(0, scan); }
  static InputEvent Pasted(std::string cp437) {
    InputEvent event;
    event.kind = Kind::Paste;
    event.text = std::move(cp437);
    return event;
  }
};

class TerminalPort {
 public:
  virtual ~TerminalPort() = default;
  // Brings the page to the terminal, then waits up to timeout_ms (negative: without limit)
  // for the next input event; nothing when the time ran out.
  virtual std::optional<InputEvent> WaitEvent(int timeout_ms) = 0;
  // Brings the page to the terminal and lets time pass (the steps of a growing box).
  virtual void Pause(int milliseconds) = 0;
  virtual void Bell() = 0;
  // True when the terminal reports mouse events.
  virtual bool MouseAvailable() const = 0;
  // Gives the terminal back in its normal mode (for a child program) and takes it again,
  // repainting the whole page.
  virtual void Release() = 0;
  virtual void Reclaim() = 0;
};

}  // namespace bukiva
