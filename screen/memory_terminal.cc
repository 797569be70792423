/*
 * Stands in for a real terminal by playing back a queue of steps, each holding either an event or
 * a check. The building calls append to the queue and return the object, so they can be chained;
 * WaitEvent takes steps off the front, running checks on its way to the next event. The fit of the
 * page decides both how mouse rows are translated and which page row ShownRow reads.
 */
#include "screen/memory_terminal.hh"

#include "text/cp437.hh"
#include "screen/key_decoder.hh"

namespace bukiva {

MemoryTerminal& MemoryTerminal::Key(uint8_t ch) {
  script_.push_back({InputEvent::Char(ch), nullptr});
  return *this;
}

MemoryTerminal& MemoryTerminal::Text(std::string_view utf8) {
  for (char c : Cp437FromUtf8(utf8)) Key(static_cast<uint8_t>(c));
  return *this;
}

MemoryTerminal& MemoryTerminal::Scan(uint8_t scan) {
  script_.push_back({InputEvent::Extended(scan), nullptr});
  return *this;
}

MemoryTerminal& MemoryTerminal::Mouse(int column, int row, bool left, bool right, int wheel) {
  InputEvent event;
  event.kind = InputEvent::Kind::Mouse;
  event.column = column;
  event.row = row;
  event.left = left;
  event.right = right;
  event.wheel = wheel;
  script_.push_back({event, nullptr});
  return *this;
}

MemoryTerminal& MemoryTerminal::Paste(std::string_view utf8) {
  script_.push_back({InputEvent::Pasted(PastedText(utf8, true)), nullptr});
  return *this;
}

std::string MemoryTerminal::ShownRow(int terminal_row) const {
  // The size is tested before the page, so the notice shows even when no page is attached. On 24
  // rows terminal row 1 reads page row 2.
  if (!fit_.fits) return terminal_row == 1 ? SizeNotice(columns_, rows_) : std::string();
  const int page_row = fit_.PageRow(terminal_row);
  if (page_ == nullptr || page_row < 1 || page_row > kScreenRows) return {};
  std::string cp437;
  for (int column = 1; column <= kScreenColumns; ++column) {
    cp437 += static_cast<char>(page_->At(column, page_row).ch);
  }
  return Utf8FromCp437(cp437);
}

MemoryTerminal& MemoryTerminal::Event(const InputEvent& event) {
  script_.push_back({event, nullptr});
  return *this;
}

MemoryTerminal& MemoryTerminal::Check(std::function<void()> check) {
  script_.push_back({std::nullopt, std::move(check)});
  return *this;
}

std::optional<InputEvent> MemoryTerminal::WaitEvent(int timeout_ms) {
  ++waits_;
  while (!script_.empty() && !script_.front().event) {
    // Taken off first, so a failing check does not run again at the next wait.
    auto check = std::move(script_.front().check);
    script_.pop_front();
    if (check) check();
  }
  if (script_.empty()) {
    // Only a wait without a limit (negative timeout) throws on an empty script; a limited one
    // returns nothing at once, without letting any time pass.
    if (timeout_ms < 0) throw ScriptExhausted();
    return std::nullopt;
  }
  InputEvent event = *script_.front().event;
  script_.pop_front();
  // The row is translated on delivery, not when the step is added, so a resize made by an earlier
  // check counts.
  if (event.kind == InputEvent::Kind::Mouse) event.row = fit_.PageRow(event.row);
  return event;
}

}  // namespace bukiva
