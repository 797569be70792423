#include "screen/keyboard.hh"

#include <algorithm>

namespace bukiva {
namespace {

// While a single button stays held, its code repeats after this pause.
constexpr int kButtonRepeatMs = 150;
constexpr int kReleasePollMs = 250;

bool IsMovement(KeyCode code) {
  return code == keys::kMouseDown || code == keys::kMouseUp || code == keys::kMouseLeft ||
         code == keys::kMouseRight;
}

}  // namespace

Keyboard::Keyboard(TerminalPort& port) : port_(port), mouse_present_(port.MouseAvailable()) {}

void Keyboard::Track(const InputEvent& report) {
  pointer_column_ = report.column;
  pointer_row_ = report.row;
  pointer_known_ = true;
  left_held_ = report.left;
  right_held_ = report.right;
}

// The pointer cell is measured as if the pointer had been put in cell 39/12 (counted from 0)
// at the centre, and tested against 40/13: the dead zone is deliberately lopsided.
std::optional<KeyCode> Keyboard::MouseCode(const InputEvent& report,
                                           std::optional<Centre>& centre) {
  Track(report);
  if (report.wheel < 0) return keys::kMouseUp;
  if (report.wheel > 0) return keys::kMouseDown;
  if (!centre) {  // the first report of all: where the pointer happens to be is the centre
    centre = Centre{report.column, report.row};
    return std::nullopt;
  }
  const int cx = 39 + (report.column - centre->column);
  const int cy = 12 + (report.row - centre->row);
  if (cy - 13 > 1) return keys::kMouseDown;
  if (13 - cy > 1) return keys::kMouseUp;
  if (cx - 40 > mouse_threshold_) return keys::kMouseRight;
  if (40 - cx > mouse_threshold_) return keys::kMouseLeft;
  return std::nullopt;
}

KeyCode Keyboard::ButtonCode() const {
  if (left_held_ && !right_held_) return keys::kMouseLeftButton;
  if (right_held_ && !left_held_) return keys::kMouseRightButton;
  return 0;
}

std::optional<InputEvent> Keyboard::TakePendingMouse() {
  auto it = std::find_if(pending_.begin(), pending_.end(),
                         [](const InputEvent& e) { return e.kind == InputEvent::Kind::Mouse; });
  if (it == pending_.end()) return std::nullopt;
  InputEvent report = *it;
  pending_.erase(it);
  return report;
}

bool Keyboard::KeyWaiting() const {
  return std::any_of(pending_.begin(), pending_.end(),
                     [](const InputEvent& e) { return e.kind == InputEvent::Kind::Key; });
}

bool Keyboard::DropPaste(const InputEvent& event) {
  if (event.kind != InputEvent::Kind::Paste) return false;
  port_.Bell();
  return true;
}

void Keyboard::KeepForLater(const std::optional<InputEvent>& event) {
  if (event && event->kind != InputEvent::Kind::Resize && !DropPaste(*event)) {
    pending_.push_back(*event);
  }
}

// The next key (or, for a line editor, paste), waiting for one if needed; mouse reports on the
// way only update the pointer.
InputEvent Keyboard::NextKeyEvent(bool take_paste) {
  while (true) {
    std::optional<InputEvent> event;
    if (!pending_.empty()) {
      event = std::move(pending_.front());
      pending_.pop_front();
    } else {
      event = port_.WaitEvent(-1);
      if (!event) continue;
    }
    if (event->kind == InputEvent::Kind::Key) return *event;
    if (event->kind == InputEvent::Kind::Mouse) Track(*event);
    if (event->kind == InputEvent::Kind::Paste && (take_paste || !DropPaste(*event))) {
      return *event;
    }
  }
}

// A character above 127 that the user types has the code of a function key, Alt key or mouse
// event (é is 130, mouse left): it is a character, never that key, and only a line editor takes
// it. A scan code above 127 has no KeyCode either.
std::optional<KeyCode> Keyboard::CodeOfKey(const InputEvent& key) {
  if (key.ch == 0) {
    if (key.scan <= 127) return static_cast<KeyCode>(key.scan + 128);
    return std::nullopt;
  }
  if (key.ch <= 127) return key.ch;
  port_.Bell();
  return std::nullopt;
}

KeyCode Keyboard::NextKeyCode() {
  while (true) {
    if (std::optional<KeyCode> code = CodeOfKey(NextKeyEvent())) return *code;
  }
}

KeyCode Keyboard::ReadKeyCode() {
  if (!mouse_present_) return NextKeyCode();
  std::optional<Centre> centre;
  if (pointer_known_) centre = Centre{pointer_column_, pointer_row_};
  while (true) {
    // The mouse is looked at first: reports are applied before a waiting key is read.
    while (std::optional<InputEvent> report = TakePendingMouse()) {
      if (std::optional<KeyCode> code = MouseCode(*report, centre)) return *code;
    }
    if (KeyCode button = ButtonCode()) {
      KeepForLater(port_.WaitEvent(kButtonRepeatMs));
      return button;
    }
    if (KeyWaiting()) {
      if (std::optional<KeyCode> code = CodeOfKey(NextKeyEvent())) return *code;
      continue;
    }
    KeepForLater(port_.WaitEvent(-1));
  }
}

std::optional<KeyCode> Keyboard::PollKeyCode() {
  while (true) {
    while (!KeyWaiting()) {
      while (std::optional<InputEvent> report = TakePendingMouse()) Track(*report);
      std::optional<InputEvent> event = port_.WaitEvent(0);
      if (!event) return std::nullopt;
      if (event->kind == InputEvent::Kind::Key) pending_.push_back(*event);
      if (event->kind == InputEvent::Kind::Mouse) Track(*event);
    }
    if (std::optional<KeyCode> code = CodeOfKey(NextKeyEvent())) return code;
  }
}

void Keyboard::WaitKey() {
  while (IsMovement(ReadKeyCode())) {
  }
}

void Keyboard::WaitButtonsReleased() {
  if (!mouse_present_) return;
  while (true) {
    while (std::optional<InputEvent> report = TakePendingMouse()) Track(*report);
    if (ButtonCode() == 0) return;
    KeepForLater(port_.WaitEvent(kReleasePollMs));
  }
}

bool Keyboard::PollEsc() {
  const std::optional<InputEvent> event = port_.WaitEvent(0);
  if (!event) return false;
  if (event->kind == InputEvent::Kind::Key) return event->ch == keys::kEsc;
  if (event->kind != InputEvent::Kind::Mouse) return false;
  const bool right_was_held = right_held_ && !left_held_;
  Track(*event);
  return !right_was_held && ButtonCode() == keys::kMouseRightButton;
}

KeyPair Keyboard::ReadKeyPair() {
  InputEvent key = NextKeyEvent();
  return KeyPair{key.ch, key.scan};
}

LineInput Keyboard::ReadLineInput() {
  LineInput input;
  InputEvent event = NextKeyEvent(true);
  if (event.kind == InputEvent::Kind::Paste) {
    input.pasted = true;
    input.text = std::move(event.text);
  } else {
    input.key = KeyPair{event.ch, event.scan};
  }
  return input;
}

}  // namespace bukiva
