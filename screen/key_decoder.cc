#include "screen/key_decoder.hh"

#include <algorithm>
#include <cctype>

#include "text/cp437.hh"
#include "screen/pc_scan_codes.hh"

namespace bukiva {
namespace {

constexpr char kEsc = '\x1b';
// Longest sequence kept waiting for its end; anything longer is garbage and dropped.
constexpr size_t kMaxSequence = 48;
constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr char kBel = '\x07';
constexpr char kCancel = '\x18';
constexpr char kSubstitute = '\x1a';

uint8_t Byte(char c) { return static_cast<uint8_t>(c); }

bool IsParameterOrIntermediate(uint8_t c) { return c >= 0x20 && c <= 0x3f; }
bool IsFinal(uint8_t c) { return c >= 0x40 && c <= 0x7e; }

// The numbers of a parameter string "1;5"; missing ones are 0, values are capped.
std::vector<int> Numbers(std::string_view params) {
  std::vector<int> numbers{0};
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 100000);
    } else if (c == ';') {
      if (numbers.size() == 8) break;
      numbers.push_back(0);
    }
  }
  return numbers;
}

// Modifier bits from an xterm modifier parameter (2 = Shift, 5 = Ctrl ...).
int Modifiers(int parameter) { return parameter > 1 ? (parameter - 1) & 7 : 0; }

// The key of "CSI n ~".
uint8_t TildeKey(int n, int modifiers) {
  switch (n) {
    case 1: case 7: return scan::WithModifiers(scan::kHome, modifiers);
    case 2: return scan::kIns;
    case 3: return scan::kDel;
    case 4: case 8: return scan::WithModifiers(scan::kEnd, modifiers);
    case 5: return scan::WithModifiers(scan::kPgUp, modifiers);
    case 6: return scan::WithModifiers(scan::kPgDn, modifiers);
    case 11: case 12: case 13: case 14: case 15:
      return scan::OfFunctionKey(n - 10, modifiers);
    case 17: case 18: case 19: case 20: case 21:
      return scan::OfFunctionKey(n - 11, modifiers);
    // The Linux console's Shift+F1 .. Shift+F8 (the VT220's F13-F20).
    case 25: case 26: return scan::OfFunctionKey(n - 24, modifiers | scan::kShift);
    case 28: case 29: return scan::OfFunctionKey(n - 25, modifiers | scan::kShift);
    case 31: case 32: case 33: case 34:
      return scan::OfFunctionKey(n - 26, modifiers | scan::kShift);
    default: return 0;  // F11, F12 and others: a PC's basic keyboard read drops them too
  }
}

// The key of a final letter shared by CSI and SS3: arrows, Home, End, F1-F4.
uint8_t LetterKey(char final, int modifiers) {
  switch (final) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::WithModifiers(scan::kRight, modifiers);
    case 'D': return scan::WithModifiers(scan::kLeft, modifiers);
    case 'H': return scan::WithModifiers(scan::kHome, modifiers);
    case 'F': return scan::WithModifiers(scan::kEnd, modifiers);
    case 'P': case 'Q': case 'R': case 'S':
      return scan::OfFunctionKey(final - 'P' + 1, modifiers);
    default: return 0;
  }
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  held_.append(bytes);
  Drain(false);
}

void KeyDecoder::Timeout() {
  Drain(true);
  discarding_ = false;
  // A paste or string whose end never came ends here, so no key is swallowed for good.
  if (mode_ == Mode::Paste) FinishPaste();
  mode_ = Mode::Keys;
}

std::optional<InputEvent> KeyDecoder::Next() {
  if (events_.empty()) return std::nullopt;
  InputEvent event = events_.front();
  events_.pop_front();
  return event;
}

void KeyDecoder::AddSequence(std::string bytes, KeyPair pair) {
  // Only escape sequences: single bytes keep their fixed meaning.
  if (bytes.size() < 2 || bytes.size() > kMaxSequence || bytes[0] != kEsc) return;
  added_.emplace_back(std::move(bytes), pair);
}

void KeyDecoder::Drain(bool final) {
  size_t pos = 0;
  while (pos < held_.size()) {
    size_t used = DecodeOne(std::string_view(held_).substr(pos), final);
    if (used == 0) break;
    pos += used;
  }
  held_.erase(0, pos);
  if (final) held_.clear();  // never reached: a final pass uses up everything
}

size_t KeyDecoder::DecodeOne(std::string_view bytes, bool final) {
  if (mode_ == Mode::Paste) return DecodePaste(bytes, final);
  if (mode_ == Mode::String) return SkipString(bytes, final);
  if (discarding_) {  // the rest of an overlong sequence, up to and with its final byte
    uint8_t c = Byte(bytes[0]);
    if (IsParameterOrIntermediate(c)) return 1;
    discarding_ = false;
    if (IsFinal(c)) return 1;
    return DecodeOne(bytes, final);
  }
  if (bytes[0] == kEsc) {
    bool need_more = false;
    if (size_t used = MatchAdded(bytes, final, need_more)) return used;
    if (need_more) return 0;
    return DecodeEscape(bytes, final);
  }
  return DecodeText(bytes, final);
}

size_t KeyDecoder::MatchAdded(std::string_view bytes, bool final, bool& need_more) {
  const std::pair<std::string, KeyPair>* best = nullptr;
  for (const auto& entry : added_) {
    const std::string& seq = entry.first;
    if (bytes.starts_with(seq)) {
      if (!best || seq.size() > best->first.size()) best = &entry;
    } else if (!final && std::string_view(seq).starts_with(bytes)) {
      need_more = true;
    }
  }
  if (!best) return 0;
  need_more = false;
  events_.push_back(InputEvent::Char(best->second.ch, best->second.scan));
  return best->first.size();
}

size_t KeyDecoder::DecodeEscape(std::string_view bytes, bool final) {
  if (bytes.size() < 2) {
    if (!final) return 0;
    Key(27, 1);
    return 1;
  }
  char next = bytes[1];
  if (next == '[') return DecodeCsi(bytes, final);
  if (next == 'O') return DecodeSs3(bytes, final);
  if (next == kEsc) {
    // ESC ESC is one Esc, unless the second one starts a sequence of its own.
    if (bytes.size() < 3 && !final) return 0;
    Key(27, 1);
    if (bytes.size() >= 3 && std::string_view("[O]_^PX").find(bytes[2]) != std::string_view::npos) {
      return 1;
    }
    return 2;
  }
  // OSC, APC, PM; DCS and SOS only when more follows at once, else they are Alt+P and Alt+X.
  if (next == ']' || next == '_' || next == '^' || next == 'P' || next == 'X') {
    if (bytes.size() < 3 && !final) return 0;
    if (bytes.size() >= 3) {
      mode_ = Mode::String;
      return 2;
    }
  }
  if (uint8_t letter = scan::OfLetter(next)) {
    Extended(letter);
    return 2;
  }
  if (next >= '0' && next <= '9') {
    Extended(static_cast<uint8_t>(next == '0' ? scan::kAlt1 + 9 : scan::kAlt1 + (next - '1')));
    return 2;
  }
  if (next == '\x7f' || next == '\b') {  // Alt+Backspace: plain Backspace
    Key(8, scan::kBackspace);
    return 2;
  }
  // Anything else after ESC was typed after a real Esc; it is decoded on its own.
  Key(27, 1);
  return 1;
}

size_t KeyDecoder::DecodeCsi(std::string_view bytes, bool final) {
  const size_t size = bytes.size();
  if (size < 3) return final ? size : 0;
  if (bytes[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A .. E
    if (size < 4) return final ? size : 0;
    char c = bytes[3];
    if (c >= 'A' && c <= 'E') {
      Extended(scan::OfFunctionKey(c - 'A' + 1, 0));
      return 4;
    }
    return IsFinal(Byte(c)) ? 4 : 3;
  }
  for (size_t i = 2; i < size; ++i) {
    uint8_t c = Byte(bytes[i]);
    if (IsParameterOrIntermediate(c)) {
      if (i + 1 >= kMaxSequence) {
        discarding_ = true;
        return i + 1;
      }
      continue;
    }
    if (!IsFinal(c)) return i;  // broken off: drop it, decode the byte that broke it
    if (c == 'M' && i == 2) {  // old-style mouse report: three raw bytes follow
      if (size < 6) return final ? size : 0;
      return 6;
    }
    if (c == '~' && bytes.substr(2, i - 2) == "200") {  // a paste begins
      mode_ = Mode::Paste;
      pasted_.clear();
      return i + 1;
    }
    CsiKey(bytes.substr(2, i - 2), static_cast<char>(c));
    return i + 1;
  }
  return final ? size : 0;
}

size_t KeyDecoder::DecodePaste(std::string_view bytes, bool final) {
  if (size_t end = bytes.find(kPasteEnd); end != std::string_view::npos) {
    KeepPasted(bytes.substr(0, end));
    FinishPaste();
    return end + kPasteEnd.size();
  }
  if (final) {
    KeepPasted(bytes);
    FinishPaste();
    return bytes.size();
  }
  // A tail that may be the start of the end mark waits for the next read.
  size_t tail = std::min(bytes.size(), kPasteEnd.size() - 1);
  while (tail > 0 && !kPasteEnd.starts_with(bytes.substr(bytes.size() - tail))) --tail;
  KeepPasted(bytes.substr(0, bytes.size() - tail));
  return bytes.size() - tail;
}

void KeyDecoder::KeepPasted(std::string_view bytes) {
  pasted_.append(bytes.substr(0, kMaxPaste - std::min(kMaxPaste, pasted_.size())));
}

void KeyDecoder::FinishPaste() {
  events_.push_back(InputEvent::Pasted(PastedText(pasted_, utf8_)));
  pasted_.clear();
  pasted_.shrink_to_fit();
  mode_ = Mode::Keys;
}

// The string ends at BEL or ST (ESC \\); CAN and SUB cancel it, and any other ESC ends it and
// starts a sequence of its own. Nothing of it is kept.
size_t KeyDecoder::SkipString(std::string_view bytes, bool final) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == kBel || c == kCancel || c == kSubstitute) {
      mode_ = Mode::Keys;
      return i + 1;
    }
    if (c != kEsc) continue;
    if (i + 1 == bytes.size() && !final) return i;  // ST may be split across reads
    mode_ = Mode::Keys;
    if (i + 1 < bytes.size() && bytes[i + 1] == '\\') return i + 2;
    if (i > 0) return i;
    return DecodeOne(bytes, final);
  }
  if (final) mode_ = Mode::Keys;
  return bytes.size();
}

void KeyDecoder::CsiKey(std::string_view params, char final) {
  if (!params.empty() && params[0] >= '<' && params[0] <= '?') {
    if (params[0] == '<' && (final == 'M' || final == 'm')) Mouse(params.substr(1), final);
    return;  // other private reports (focus, replies) are swallowed
  }
  std::vector<int> n = Numbers(params);
  if (final == '~') {
    if (uint8_t key = TildeKey(n[0], n.size() > 1 ? Modifiers(n[1]) : 0)) Extended(key);
    return;
  }
  if (final == 'Z') {  // Shift+Tab
    Extended(scan::kTab);
    return;
  }
  // "CSI 1;5D"; a few older terminals send the modifier alone, "CSI 5D".
  int modifiers = n.size() > 1 ? Modifiers(n[1]) : Modifiers(n[0]);
  if (uint8_t key = LetterKey(final, modifiers)) Extended(key);
}

size_t KeyDecoder::DecodeSs3(std::string_view bytes, bool final) {
  const size_t size = bytes.size();
  if (size < 3) {
    if (!final) return 0;
    Extended(scan::OfLetter('O'));  // ESC O alone is Alt+O
    return 2;
  }
  // Konsole and old xterms put a modifier digit in: ESC O 2 P.
  size_t i = 2;
  while (i < size && i < 6 && (std::isdigit(Byte(bytes[i])) != 0 || bytes[i] == ';')) ++i;
  if (i == size) return final ? size : 0;
  char c = bytes[i];
  if (i == 6 && IsParameterOrIntermediate(Byte(c))) {
    discarding_ = true;
    return i;
  }
  if (!IsFinal(Byte(c))) return i;
  std::vector<int> n = Numbers(bytes.substr(2, i - 2));
  int modifiers = Modifiers(n.back());
  if (uint8_t key = LetterKey(c, modifiers)) {
    Extended(key);
  } else if (c == 'M') {  // keypad Enter
    Key(13, scan::kEnter);
  } else if (c >= 'j' && c <= 'y') {  // keypad * + , - . / 0-9 in application mode
    Key(static_cast<uint8_t>("*+,-./0123456789"[c - 'j']));
  } else if (c == 'X') {
    Key('=');
  }
  return i + 1;
}

void KeyDecoder::Mouse(std::string_view params, char final) {
  std::vector<int> n = Numbers(params);
  if (n.size() != 3) return;
  const int b = n[0];
  InputEvent event;
  event.kind = InputEvent::Kind::Mouse;
  event.column = std::max(n[1], 1);
  event.row = std::max(n[2], 1);
  if (b & 128) return;  // extra buttons
  if (b & 64) {
    if (final != 'M' || (b & 3) > 1) return;  // horizontal wheel
    event.wheel = (b & 3) == 0 ? -1 : 1;
  } else if (b & 32) {  // motion: the report names a held button, 3 none
    if ((b & 3) == 3) left_ = right_ = false;
    if ((b & 3) == 0) left_ = true;
    if ((b & 3) == 2) right_ = true;
  } else {
    bool pressed = final == 'M';
    if ((b & 3) == 0) left_ = pressed;
    if ((b & 3) == 2) right_ = pressed;
    if ((b & 3) == 3) left_ = right_ = false;
  }
  event.left = left_;
  event.right = right_;
  events_.push_back(event);
}

size_t KeyDecoder::DecodeText(std::string_view bytes, bool final) {
  const uint8_t c = Byte(bytes[0]);
  if (c < 0x80) {
    switch (c) {
      case 0: break;  // Ctrl+Space: no PC key of its own
      case 8: case 0x7f: Key(8, scan::kBackspace); break;
      case 9: Key(9, scan::kTab); break;
      case 10: case 13: Key(13, scan::kEnter); break;
      default: Key(c, c < 32 ? scan::OfLetter(static_cast<char>('A' + c - 1)) : 0);
    }
    return 1;
  }
  if (!utf8_) {  // Latin-1: the byte is the code point; C1 controls are dropped
    if (c >= 0xa0) {
      if (auto code = UnicodeToCp437(c)) Key(*code);
    }
    return 1;
  }
  size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 0;
  if (length == 0 || c == 0xc0 || c == 0xc1 || c > 0xf4) return 1;
  char32_t cp = c & (0x3f >> (length - 1));
  for (size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return final ? bytes.size() : 0;
    uint8_t next = Byte(bytes[i]);
    if ((next & 0xc0) != 0x80) return i;  // broken character: drop it
    cp = (cp << 6) | (next & 0x3f);
  }
  static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  bool valid = cp >= kSmallest[length] && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff);
  if (valid) {
    auto code = UnicodeToCp437(cp);
    // The glyphs of the control codes would pass for control keys: not typeable.
    if (code && *code >= 32 && *code != 127) Key(*code);
  }
  return length;
}

std::string PastedText(std::string_view raw, bool utf8) {
  std::string text;
  size_t pos = 0;
  while (pos < raw.size()) {
    char32_t ch = Byte(raw[pos]);
    if (raw[pos] == '\r' || raw[pos] == '\n' || raw[pos] == '\t') {
      const bool crlf = raw[pos] == '\r' && pos + 1 < raw.size() && raw[pos + 1] == '\n';
      pos += crlf ? 2 : 1;
      text += ' ';
      continue;
    }
    if (utf8) {
      std::optional<char32_t> next = NextUtf8(raw, pos);
      if (!next) break;
      ch = *next;
    } else {
      ++pos;
    }
    if (ch < 0x20 || (ch >= 0x7f && ch < 0xa0)) continue;
    std::optional<uint8_t> code = UnicodeToCp437(ch);
    // The glyphs of the control codes would pass for control keys: not typeable.
    if (code && *code >= 32 && *code != 127) text += static_cast<char>(*code);
  }
  return text;
}

}  // namespace bukiva
