// KeyCode reading: keys and the mouse (used like a joystick) as one byte per event.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "screen/terminal_port.hh"

namespace bukiva {

// The one-byte form that menus, dialogs and pickers read (Keyboard::ReadKeyCode), keys and mouse
// alike: a character code up to 127, an extended key as scan code + 128, or a mouse code (127,
// 128, 130, 131, 133, 134). Typed characters above 127 share these codes and never come through
// here (only the line editors take them).
using KeyCode = uint8_t;

namespace keys {
inline constexpr KeyCode kEnter = 13, kEsc = 27, kBackspace = 8, kTab = 9;
inline constexpr KeyCode kMouseDown = 127, kMouseUp = 128, kMouseLeft = 130, kMouseRight = 131;
inline constexpr KeyCode kMouseLeftButton = 133, kMouseRightButton = 134;
inline constexpr KeyCode kAltE = 146;
inline constexpr KeyCode kF1 = 187, kF2 = 188, kF3 = 189, kF4 = 190, kF8 = 194, kF10 = 196;
inline constexpr KeyCode kHome = 199, kUp = 200, kPgUp = 201, kLeft = 203, kRight = 205;
inline constexpr KeyCode kEnd = 207, kDown = 208, kPgDn = 209, kIns = 210, kDel = 211;
}  // namespace keys

// The raw pair the line editors read (Keyboard::ReadKeyPair), keys only, the mouse dropped:
// ch != 0 a character, ch == 0 an extended key's scan code (screen/pc_scan_codes.hh).
struct KeyPair {
  uint8_t ch = 0;
  uint8_t scan = 0;
};

// What a line editor reads: a key pair, or a whole paste (code page 437, line ends and tabs
// already blanks) when pasted is set.
struct LineInput {
  KeyPair key;
  bool pasted = false;
  std::string text;
};

// A paste reaches only ReadLineInput; everywhere else it is dropped with one beep, so it can
// never answer a question, choose from a menu or press a command key.
class Keyboard {
 public:
  explicit Keyboard(TerminalPort& port);

  KeyCode ReadKeyCode();
  // The next key when one has arrived, without waiting (for a loop that must go on, such as
  // a wait for another program); mouse reports on the way only move the pointer.
  std::optional<KeyCode> PollKeyCode();
  // Waits for a key or a mouse button; movement is ignored.
  void WaitKey();
  // Returns once no single mouse button is held.
  void WaitButtonsReleased();
  // The next key as its PC pair; mouse events are dropped.
  KeyPair ReadKeyPair();
  // Without waiting: true when the next input is Esc or the right button (mouse events act
  // like keys). Takes at most one event; other keys are dropped, as a running job ignores them.
  bool PollEsc();
  // As ReadKeyPair, but a paste comes through whole.
  LineInput ReadLineInput();
  void Beep() { port_.Bell(); }

  bool MousePresent() const { return mouse_present_; }
  int MouseThreshold() const { return mouse_threshold_; }
  void SetMouseThreshold(int columns) { mouse_threshold_ = columns; }

  TerminalPort& Port() { return port_; }

 private:
  struct Centre {
    int column, row;
  };
  void Track(const InputEvent& report);
  std::optional<KeyCode> MouseCode(const InputEvent& report, std::optional<Centre>& centre);
  KeyCode ButtonCode() const;
  std::optional<InputEvent> TakePendingMouse();
  bool KeyWaiting() const;
  // A paste anywhere but in a line editor: one beep, and it is gone.
  bool DropPaste(const InputEvent& event);
  // Keeps an event that arrived while a mouse code was being formed, for later.
  void KeepForLater(const std::optional<InputEvent>& event);
  InputEvent NextKeyEvent(bool take_paste = false);
  // The KeyCode of a key; nothing (a typed character above 127 with one beep) for a key that
  // has none outside a line editor.
  std::optional<KeyCode> CodeOfKey(const InputEvent& key);
  KeyCode NextKeyCode();

  TerminalPort& port_;
  bool mouse_present_;
  int mouse_threshold_ = 1;
  // Events that arrived while a mouse event was being returned, oldest first.
  std::deque<InputEvent> pending_;
  // Last reported pointer cell and buttons.
  int pointer_column_ = 40;
  int pointer_row_ = 13;
  bool pointer_known_ = false;
  bool left_held_ = false;
  bool right_held_ = false;
};

}  // namespace bukiva
