// Outside text (file contents, names, keys, values) made safe to show in a message on a
// terminal: control characters and bytes that are no UTF-8 appear as \xNN, so a value can
// neither steer the terminal (OSC 52 writes the clipboard, ESC[2J clears the screen) nor cut
// the message short (NUL); and a long value is shortened.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bukiva {

// About how many characters of a value a message quotes.
inline constexpr size_t kShownValueChars = 60;

// The text with every control character (C0, DEL, C1), every character that reorders or
// separates lines (bidirectional marks and overrides, U+2028/U+2029) and every byte that is no
// part of valid UTF-8 written as \xNN (\uNNNN above U+00FF). A text longer than max_chars
// characters (an escape counts as its letters) is cut there and ends in "..."; only the part
// shown is looked at, so a value of a gigabyte costs no more than a short one.
std::string ShownText(std::string_view text, size_t max_chars = kShownValueChars);

// ShownText in double quotes: "value".
std::string Quoted(std::string_view text);

// ShownText of a whole message, which is never shortened.
inline std::string ShownMessage(std::string_view text) {
  return ShownText(text, std::string_view::npos);
}

}  // namespace bukiva
