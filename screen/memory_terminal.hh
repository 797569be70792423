// An in-memory terminal for tests and benchmarks: input comes from a script of events and
// checks; nothing is shown anywhere.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "screen/page_fit.hh"
#include "screen/screen.hh"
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
  // A mouse report at a terminal cell; on 24 rows it reaches the program one page row lower,
  // as from a real terminal.
  MemoryTerminal& Mouse(int column, int row, bool left, bool right, int wheel = 0);
  // A bracketed paste of UTF-8 text, as the key decoder hands it on.
  MemoryTerminal& Paste(std::string_view utf8);
  // Any event as it is, a resize for example.
  MemoryTerminal& Event(const InputEvent& event);
  // Runs when the program waits for input at this point of the script (the screen as it
  // is at that moment).
  MemoryTerminal& Check(std::function<void()> check);

  // The terminal's size (80 x 25 unless set); a resize in the middle of a script is a Check
  // that sets it.
  void SetSize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    fit_ = FitPage(columns, rows);
  }
  // The page this terminal shows, for ShownRow.
  void Attach(const Screen& page) { page_ = &page; }
  // A terminal row (1-based) as the user sees it, in UTF-8: the page's rows from the first
  // shown one, or the size notice on a terminal too small for the page.
  std::string ShownRow(int terminal_row) const;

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
  const Screen* page_ = nullptr;
  int columns_ = kScreenColumns;
  int rows_ = kScreenRows;
  PageFit fit_;
  bool mouse_;
  int bells_ = 0;
  int paused_ms_ = 0;
  int waits_ = 0;
  int releases_ = 0;
};

}  // namespace bukiva
