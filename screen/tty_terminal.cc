/*
 * Runs the page on a real terminal: curses draws it, while keys and mouse reports are read as raw
 * bytes from standard input and fed to a decoder. Open takes the terminal and Close gives it back
 * for good; Release and Reclaim lend it out in between, with held_ telling who has it. WaitEvent
 * is the main path: it presents the page, takes events from the decoder, then polls input and the
 * signal pipe for the time left. HandleSignals acts on the bytes from that pipe, so resizing and
 * suspending are done in normal code, not inside a signal handler.
 */
#include "screen/tty_terminal.hh"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <stdexcept>

#include "screen/page_fit.hh"
#include "screen/pc_scan_codes.hh"
#include "screen/terminal_signals.hh"

namespace bukiva {
namespace {

using std::chrono::milliseconds;

// A lone ESC is the Esc key once this long has passed without a further byte.
constexpr milliseconds kEscWait{25};
// A paste or terminal string whose end has not come is given up after this long without a byte.
constexpr milliseconds kStringWait{500};
constexpr uint8_t kSuspendByte = 26;  // Ctrl+Z in raw mode
constexpr uint8_t kInterruptByte = 3;  // Ctrl+C in raw mode
constexpr uint8_t kEscByte = 27;

constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
// xterm's meta-sends-escape, saved and restored so the user's setting survives.
constexpr const char* kMetaEscapeOn = "\x1b[?1036s\x1b[?1036h";
constexpr const char* kMetaEscapeRestore = "\x1b[?1036r";
constexpr const char* kPasteMarksOn = "\x1b[?2004h";
constexpr const char* kPasteMarksOff = "\x1b[?2004l";
constexpr const char* kAskFor80x25 = "\x1b[8;25;80t";

// tigetstr answers null for a missing capability and -1 for a name that is not a string
// capability; both become an empty string. A terminal description must be loaded first, by
// setupterm or newterm.
std::string Capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// A missing number comes back negative, so the comparisons in Open treat it as too small.
int Number(const char* name) { return tigetnum(const_cast<char*>(name)); }

// Goes around the buffers of stdout and curses, which is why Open and Reclaim call refresh first.
// Short writes are continued; an error other than EINTR drops the rest silently.
void WriteOut(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

int MillisecondsUntil(std::chrono::steady_clock::time_point when) {
  auto left = std::chrono::duration_cast<milliseconds>(when - std::chrono::steady_clock::now());
  // The cast cuts off fractions, so with 0.4 ms left it gives 0 and poll would spin; the added
  // millisecond makes it wait past the moment instead. A moment long gone gives 0.
  return static_cast<int>(std::max<long long>(0, left.count() + 1));
}

// Refuses, before anything is drawn, a terminal that terminfo does not know or that cannot put
// the cursor on a cell (TERM=dumb, printing terminals).
void CheckTerminalType() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') throw std::runtime_error("TERM ist nicht gesetzt");
  const std::string name = std::string("\"") + term + "\"";
  int error = 0;
  // Given an error pointer, setupterm returns its failure; with a null pointer it would print a
  // message and end the program.
  if (setupterm(term, STDOUT_FILENO, &error) != OK) {
    throw std::runtime_error("unbekanntes Terminal " + name);
  }
  TERMINAL* probe = cur_term;
  const bool addressable = !Capability("cup").empty() && tigetflag(const_cast<char*>("hc")) <= 0;
  // Loaded for this check alone; newterm loads its own description.
  del_curterm(probe);
  if (!addressable) throw std::runtime_error("Terminal " + name + " kann den Cursor nicht setzen");
}

// An empty variable counts as unset. Without a value to compare, non-empty text is enough, so
// NO_COLOR=0 also switches colours off, while BUKIVA_MONOCHROME has to be exactly 1.
bool EnvironmentSet(const char* name, std::string_view value = {}) {
  const char* set = std::getenv(name);
  if (set == nullptr || *set == '\0') return false;
  return value.empty() || std::string_view(set) == value;
}

}  // namespace

int TtyTerminal::Open() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("braucht ein Terminal");
  }
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");  // number texts are never localised
  const bool utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
  CheckTerminalType();
  // Taken before curses changes the settings, since Close, Release and the signal handlers put
  // this copy back.
  tcgetattr(STDIN_FILENO, &saved_);
  curses_ = newterm(nullptr, stdout, stdin);
  if (curses_ == nullptr) throw std::runtime_error("unbekanntes Terminal");
  set_term(curses_);
  // In raw mode Ctrl+C and Ctrl+Z arrive as bytes 3 and 26 instead of raising signals; WaitEvent
  // looks for them.
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // the decoder reads the raw bytes
  // Otherwise curses may break off a screen update when it sees input waiting.
  typeahead(-1);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);

  const char* term = std::getenv("TERM");
  const bool console = term != nullptr && std::string_view(term).starts_with("linux");
  xterm_like_ = !console;
  mouse_ = !console && !Capability("kmous").empty();
  const bool monochrome = EnvironmentSet("BUKIVA_MONOCHROME", "1") || EnvironmentSet("NO_COLOR") ||
                          !has_colors() || Number("colors") < 8;
  int colours = 0;
  // Sixteen foregrounds on sixteen backgrounds need 256 pairs; a terminal with fewer pairs is
  // driven with 8 colours.
  if (!monochrome) colours = Number("colors") >= 16 && Number("pairs") >= 256 ? 16 : 8;
  presenter_.Start(colours, utf8);
  decoder_.SetUtf8(utf8);
  LoadTerminfoKeys();

  enter_modes_.clear();
  leave_modes_.clear();
  if (mouse_) {
    enter_modes_ += kMouseOn;
    leave_modes_ += kMouseOff;
  }
  if (xterm_like_) {
    enter_modes_ += kMetaEscapeOn;
    enter_modes_ += kPasteMarksOn;
    leave_modes_ += kPasteMarksOff;
    leave_modes_ += kMetaEscapeRestore;
  }
  if (std::string reset = Capability("Se"); !reset.empty()) {
    leave_modes_ += reset;
  } else if (std::string style = Capability("Ss"); !style.empty()) {
    leave_modes_ += tiparm(style.c_str(), 0);
  }
  // Built in advance, because a signal handler may neither look up capabilities nor allocate
  // memory. Leaving the alternate screen comes last, after the modes, attributes, colours and
  // cursor have been reset.
  std::string restore = leave_modes_ + Capability("sgr0") + Capability("op") +
                        Capability("cnorm") + Capability("rmcup");
  // Comes after newterm, so these handlers replace the ones curses installed, and Uninstall later
  // brings those back.
  signal_pipe_ = terminal_signals::Install(restore, saved_);

  open_ = true;
  held_ = true;
  terminal_signals::SetHeld(true);
  // Sends what curses has buffered before WriteOut goes around that buffer, so the sequences
  // arrive in this order.
  refresh();
  WriteOut(enter_modes_);
  ReadSize();
  // Only a request. If the terminal follows it, SIGWINCH leads to ReadSize, which looks at the new
  // size.
  if (too_small_ && xterm_like_) WriteOut(kAskFor80x25);
  return monochrome ? kMonochromeMode : kColourMode;
}

void TtyTerminal::LoadTerminfoKeys() {
  struct KeyString {
    const char* name;
    uint8_t scan;
  };
  static constexpr KeyString kKeys[] = {
      {"kf1", 59},  {"kf2", 60},         {"kf3", 61},         {"kf4", 62},
      {"kf5", 63},  {"kf6", 64},         {"kf7", 65},         {"kf8", 66},
      {"kf9", 67},  {"kf10", 68},        {"khome", scan::kHome}, {"kcuu1", scan::kUp},
      {"kpp", scan::kPgUp}, {"kcub1", scan::kLeft}, {"kcuf1", scan::kRight},
      {"kend", scan::kEnd}, {"kcud1", scan::kDown}, {"knp", scan::kPgDn},
      {"kich1", scan::kIns}, {"kdch1", scan::kDel}, {"kcbt", scan::kTab},
  };
  for (const KeyString& key : kKeys) {
    std::string bytes = Capability(key.name);
    // Keys the terminal does not describe are skipped. Character 0 in the pair marks an extended
    // key, so kf1 is delivered as scan code 59.
    if (!bytes.empty()) decoder_.AddSequence(bytes, KeyPair{0, key.scan});
  }
}

void TtyTerminal::Close() {
  if (!open_) return;
  open_ = false;
  const bool hung_up = terminal_signals::HungUp();
  // After Release the modes have been left already, so only the handlers and the curses data
  // remain to be cleared up.
  if (held_ && !hung_up) {
    WriteOut(leave_modes_);
    curs_set(1);
    endwin();
  }
  held_ = false;
  // Kept until the modes are left, so a deadly signal during the lines above still finds the
  // handler that restores the terminal.
  terminal_signals::Uninstall();
  signal_pipe_ = -1;
  if (!hung_up) {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
    delscreen(curses_);
  }
  curses_ = nullptr;
}

void TtyTerminal::ReadSize() {
  winsize size{};
  // A size of zero means the terminal does not know it; the values curses worked out are used
  // instead.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
    // Curses no longer sees SIGWINCH itself, as its handler has been replaced, so it has to be
    // told the size.
    resizeterm(rows_, columns_);
  } else {
    rows_ = LINES;
    columns_ = COLS;
  }
  fit_ = FitPage(columns_, rows_);
  too_small_ = !fit_.fits;
  // The notice is built from the size, and the old screen content may be disturbed, so both notice
  // and page are drawn afresh.
  notice_shown_ = false;
  presenter_.Invalidate();
}

void TtyTerminal::Present() {
  if (!held_ || terminal_signals::HungUp()) return;
  if (too_small_) {
    // WaitEvent calls Present on every round; the notice is drawn once for each reading of the
    // size.
    if (notice_shown_) return;
    const std::string notice = SizeNotice(columns_, rows_);
    clearok(curscr, TRUE);
    erase();
    curs_set(0);
    mvaddnstr(0, 0, notice.c_str(), columns_);
    refresh();
    notice_shown_ = true;
    return;
  }
  if (page_ != nullptr) presenter_.Present(*page_, fit_.top_row);
}

// True means something happened and the caller should look again; false means the time ran out or
// poll failed. Without input, typed bytes stay unread for a later WaitEvent.
bool TtyTerminal::PollOnce(int timeout_ms, bool with_input) {
  pollfd fds[2] = {{signal_pipe_, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  int ready = poll(fds, with_input ? 2 : 1, timeout_ms);
  // A signal interrupted the wait; its byte in the pipe is read on the next call.
  if (ready < 0) return errno == EINTR;
  if (fds[0].revents & POLLIN) HandleSignals();
  if (with_input && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
    char bytes[4096];
    ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n > 0) {
      decoder_.Feed(std::string_view(bytes, static_cast<size_t>(n)));
      // The waits for a lone ESC and for an unfinished string are counted from here.
      last_byte_ = Clock::now();
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      HangUp();  // the terminal has gone
    }
  }
  return ready > 0;
}

std::optional<InputEvent> TtyTerminal::WaitEvent(int timeout_ms) {
  const Clock::time_point deadline = Clock::now() + milliseconds(std::max(timeout_ms, 0));
  while (true) {
    if (terminal_signals::HungUp()) HangUp();
    Present();
    while (std::optional<InputEvent> event = decoder_.Next()) {
      // Tested before the size check, so Ctrl+Z works even while the notice is showing.
      if (event->kind == InputEvent::Kind::Key && event->ch == kSuspendByte) {
        Suspend();
        continue;
      }
      if (too_small_) {  // nothing counts until the page can be seen, but there is a way out
        if (event->kind == InputEvent::Kind::Key &&
            (event->ch == kInterruptByte || event->ch == kEscByte)) {
          EndFromNotice();
        }
        continue;
      }
      // The decoder reports terminal lines; on 24 rows, where page row 1 is left out, the first
      // line is page row 2.
      if (event->kind == InputEvent::Kind::Mouse) event->row = fit_.PageRow(event->row);
      return event;
    }
    int wait = timeout_ms < 0 ? -1 : MillisecondsUntil(deadline);
    // MillisecondsUntil can still give 1 just after the deadline; a timeout of 0 must look at the
    // input without waiting.
    if (timeout_ms >= 0 && Clock::now() >= deadline) wait = 0;
    const milliseconds held_wait = decoder_.InsideString() ? kStringWait : kEscWait;
    if (decoder_.Pending()) {
      int esc = MillisecondsUntil(last_byte_ + held_wait);
      // The shorter wait wins: with a second to go and an ESC just read, poll waits about 25 ms,
      // then Timeout lets the decoder settle what it holds.
      wait = wait < 0 ? esc : std::min(wait, esc);
    }
    if (PollOnce(wait, true)) continue;
    if (decoder_.Pending() && Clock::now() >= last_byte_ + held_wait) {
      decoder_.Timeout();
      continue;
    }
    if (timeout_ms >= 0 && Clock::now() >= deadline) return std::nullopt;
  }
}

void TtyTerminal::Pause(int milliseconds_to_pass) {
  Present();
  const Clock::time_point deadline = Clock::now() + milliseconds(milliseconds_to_pass);
  // A signal can end the poll early, so the clock decides when the pause is over.
  while (Clock::now() < deadline) {
    PollOnce(MillisecondsUntil(deadline), false);
    if (terminal_signals::HungUp()) HangUp();
  }
}

void TtyTerminal::Bell() {
  if (held_ && !terminal_signals::HungUp()) beep();
}

void TtyTerminal::HandleSignals() {
  bool resized = false, stop = false, resumed = false;
  char numbers[64];
  ssize_t n;
  // Empties the pipe, so a burst of size changes leads to a single ReadSize. The read end does not
  // block, which ends the loop.
  while ((n = read(signal_pipe_, numbers, sizeof numbers)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      switch (numbers[i]) {
        case SIGWINCH: resized = true; break;
        case SIGTSTP: stop = true; break;
        case SIGCONT: resumed = true; break;
        case SIGHUP: HangUp(); break;
        default: break;
      }
    }
  }
  // Suspend ends in Reclaim, which sets the modes and reads the size itself, so a SIGCONT from the
  // same batch needs nothing more.
  if (stop) {
    Suspend();
  } else if (resumed && held_) {  // stopped from outside: the terminal may have been changed
    reset_prog_mode();
    WriteOut(enter_modes_);
    presenter_.Invalidate();
    resized = true;
  }
  if (resized && held_) ReadSize();
}

void TtyTerminal::Suspend() {
  if (!held_) return;
  Release();
  struct sigaction stop_now {}, ours {};
  stop_now.sa_handler = SIG_DFL;
  sigemptyset(&stop_now.sa_mask);
  // The installed handler would merely report SIGTSTP through the pipe. With the default action
  // raise really stops the process, and it returns once the process is continued.
  sigaction(SIGTSTP, &stop_now, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  Reclaim();
}

void TtyTerminal::EndFromNotice() {
  // As SIGTERM would: the terminal given back, nothing written, the process ends of the signal.
  Close();
  // Close put back the handler curses had installed, which would exit with status 1.
  terminal_signals::DieOf(SIGTERM);
  // Reached only if the signal did not end the process; the status is then 128 + 15 = 143.
  _exit(128 + SIGTERM);
}

void TtyTerminal::HangUp() {
  // Nothing more may be written, and no file is half done between two waits.
  terminal_signals::MarkHungUp();
  terminal_signals::EndChildGroup();
  // Skips destructors and exit handlers, which might still write to the lost terminal. The status
  // is 128 + 1 = 129.
  _exit(128 + SIGHUP);
}

void TtyTerminal::Release() {
  if (!open_ || !held_ || terminal_signals::HungUp()) return;
  held_ = false;
  terminal_signals::SetHeld(false);
  WriteOut(leave_modes_);
  curs_set(1);
  endwin();
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
}

void TtyTerminal::Reclaim() {
  if (!open_ || held_ || terminal_signals::HungUp()) return;
  held_ = true;
  terminal_signals::SetHeld(true);
  refresh();  // after endwin this takes the terminal again: program modes, alternate screen
  WriteOut(enter_modes_);
  // The window may have changed size meanwhile. ReadSize also invalidates the presenter, so
  // Present repaints whatever the child left on the screen.
  ReadSize();
  Present();
}

}  // namespace bukiva
