// The real terminal: ncursesw for set-up and output, raw bytes from fd 0 through the key
// decoder, signals and resizes. One per process.
#pragma once

#include <termios.h>

#include <chrono>
#include <string>

#include "screen/key_decoder.hh"
#include "screen/page_fit.hh"
#include "screen/presenter.hh"
#include "screen/screen.hh"
#include "screen/terminal_port.hh"

struct screen;  // curses

namespace bukiva {

class TtyTerminal : public TerminalPort {
 public:
  TtyTerminal() = default;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;
  ~TtyTerminal() override { Close(); }

  // Takes the terminal; returns the video mode (7 monochrome, 3 colour). Throws
  // std::runtime_error, with a German message for the user, when standard input and output are
  // no terminal or the terminal is unknown or cannot address the cursor.
  int Open();
  // The page presented from now on; it must outlive the terminal's use.
  void Attach(const Screen& page) { page_ = &page; }
  // Gives the terminal back as it was. Safe to call twice.
  void Close();

  std::optional<InputEvent> WaitEvent(int timeout_ms) override;
  void Pause(int milliseconds) override;
  void Bell() override;
  bool MouseAvailable() const override { return mouse_; }
  void Release() override;
  void Reclaim() override;

 private:
  using Clock = std::chrono::steady_clock;

  void Present();
  void ReadSize();
  void HandleSignals();
  void Suspend();
  void HangUp();
  [[noreturn]] void EndFromNotice();
  void LoadTerminfoKeys();
  // Waits up to timeout_ms (negative: no limit) for fd 0 or a signal; false on timeout.
  bool PollOnce(int timeout_ms, bool with_input);

  struct screen* curses_ = nullptr;
  const Screen* page_ = nullptr;
  Presenter presenter_;
  KeyDecoder decoder_;
  termios saved_{};
  int signal_pipe_ = -1;
  bool open_ = false;
  bool held_ = false;
  bool mouse_ = false;
  bool xterm_like_ = false;
  PageFit fit_;
  bool too_small_ = false;
  bool notice_shown_ = false;
  int columns_ = 0;
  int rows_ = 0;
  std::string enter_modes_;  // mouse reporting, meta sends escape
  std::string leave_modes_;
  Clock::time_point last_byte_{};
};

}  // namespace bukiva
