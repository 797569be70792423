// Turns the bytes a terminal sends into PC key pairs and mouse reports. Pure: no I/O, no clock;
// the caller feeds bytes and says when the Esc wait has run out.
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
  // About 25 ms passed without a further byte: what is held is resolved (a lone ESC is Esc).
  void Timeout();
  // True while bytes of an unfinished sequence are held; the caller then times the Esc wait.
  bool Pending() const { return !held_.empty(); }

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

  void Key(uint8_t ch, uint8_t scan = 0) { events_.push_back(InputEvent::Char(ch, scan)); }
  void Extended(uint8_t scan) { events_.push_back(InputEvent::Extended(scan)); }

  std::string held_;
  std::deque<InputEvent> events_;
  std::vector<std::pair<std::string, KeyPair>> added_;
  bool utf8_ = true;
  // Inside a sequence too long to keep: its bytes are dropped until its final byte.
  bool discarding_ = false;
  bool left_ = false;
  bool right_ = false;
};

}  // namespace bukiva
