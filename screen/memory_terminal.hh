// An in-memory terminal for tests and benchmarks: input comes from a script of events and
// checks; nothing is shown anywhere.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "screen/terminal_port.hh"

namespace bukiva {

// Thrown when the program waits for input that the script does not hold.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the key script ran out") {}
};

class MemoryTerminal : public TerminalPort {
 public:
  explicit MemoryTerminal(bool mouse = false) : mouse_(mouse) {}

  // Script building. Text is UTF-8 and arrives as code page 437 characters.
  MemoryTerminal& Key(uint8_t ch);
  MemoryTerminal& Text(std::string_view utf8);
  MemoryTerminal& Scan(uint8_t scan);  // an extended key: F1 = 59, Up = 72 ...
  MemoryTerminal& Mouse(int column, int row, bool left, bool right, int wheel = 0);
  // Any event as it is, a resize for example.
  MemoryTerminal& Event(const InputEvent& event);
  // Runs when the program waits for input at this point of the script (the screen as it
  // is at that moment).
  MemoryTerminal& Check(std::function<void()> check);

  bool ScriptDone() const { return script_.empty(); }
  int Bells() const { return bells_; }
  int PausedMilliseconds() const { return paused_ms_; }
  int WaitCount() const { return waits_; }

  std::optional<InputEvent> WaitEvent(int timeout_ms) override;
  void Pause(int milliseconds) override { paused_ms_ += milliseconds; }
  void Bell() override { ++bells_; }
  bool MouseAvailable() const override { return mouse_; }
  void Release() override { ++releases_; }
  void Reclaim() override {}
  int Releases() const { return releases_; }

 private:
  struct Step {
    std::optional<InputEvent> event;
    std::function<void()> check;
  };
  std::deque<Step> script_;
  bool mouse_;
  int bells_ = 0;
  int paused_ms_ = 0;
  int waits_ = 0;
  int releases_ = 0;
};

}  // namespace bukiva
