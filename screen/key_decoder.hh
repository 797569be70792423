// Turns the bytes a terminal sends into PC key pairs, mouse reports and pastes; terminal strings
// (OSC, DCS, APC, PM, SOS) are skipped. Pure: no I/O, no clock; the caller feeds bytes and says
// when the Esc wait has run out.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/keyboard.hh"
#include "screen/terminal_port.hh"

namespace bukiva {

class KeyDecoder {
 public:
  void Feed(std::string_view bytes);
  std::optional<InputEvent> Next();
  // The wait ran out without a further byte: what is held is resolved (a lone ESC is Esc), an
  // unfinished paste is handed on as it is and an unfinished terminal string ends.
  void Timeout();
  // True while bytes of an unfinished sequence are held, or inside a paste or a terminal
  // string; the caller then times the Esc wait and calls Timeout.
  bool Pending() const { return !held_.empty() || mode_ != Mode::Keys; }
  // Inside a paste or a terminal string: these may pause between reads, so the caller waits
  // longer than the Esc wait before Timeout ends them.
  bool InsideString() const { return mode_ != Mode::Keys; }

  // A key string of the terminal (from terminfo); it wins over the built-in sequences.
  void AddSequence(std::string bytes, KeyPair pair);
  // Input bytes are UTF-8 (default) or, in other locales, Latin-1.
  void SetUtf8(bool utf8) { utf8_ = utf8; }

 private:
  // How many bytes at the front were used up; 0 means more bytes are needed.
  size_t DecodeOne(std::string_view bytes, bool final);
  size_t DecodeEscape(std::string_view bytes, bool final);
  size_t DecodeCsi(std::string_view bytes, bool final);
  size_t DecodeSs3(std::string_view bytes, bool final);
  size_t DecodeText(std::string_view bytes, bool final);
  size_t MatchAdded(std::string_view bytes, bool final, bool& need_more);
  void CsiKey(std::string_view params, char final);
  void Mouse(std::string_view params, char final);
  void Drain(bool final);
  size_t DecodePaste(std::string_view bytes, bool final);
  size_t SkipString(std::string_view bytes, bool final);
  void KeepPasted(std::string_view bytes);
  void FinishPaste();

  void Key(uint8_t ch, uint8_t scan = 0) { events_.push_back(InputEvent::Char(ch, scan)); }
  void Extended(uint8_t scan) { events_.push_back(InputEvent::Extended(scan)); }

  // Keys: ordinary input. Paste: between the paste's start and end marks. String: inside an
  // OSC, DCS, APC, PM or SOS string, skipped up to its end.
  enum class Mode : uint8_t { Keys, Paste, String };

  std::string held_;
  Mode mode_ = Mode::Keys;
  std::string pasted_;  // raw bytes of the paste so far, at most kMaxPaste
  std::deque<InputEvent> events_;
  std::vector<std::pair<std::string, KeyPair>> added_;
  bool utf8_ = true;
  // Inside a sequence too long to keep: its bytes are dropped until its final byte.
  bool discarding_ = false;
  bool left_ = false;
  bool right_ = false;
};

// A paste's raw bytes as code page 437 text: line ends (CR LF, CR, LF) and tabs become a blank,
// other control characters and characters without a code page 437 code are dropped.
std::string PastedText(std::string_view raw, bool utf8);

// The longest paste kept, in bytes; the rest of a longer one is dropped.
inline constexpr size_t kMaxPaste = 16384;

}  // namespace bukiva
