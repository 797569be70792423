/*
 * Centres, upper-cases, trims and parses strings in which one byte is one character.
 */
#include "text/text.hh"

#include <cstdint>

namespace bukiva {

std::string CentreInField(std::string_view text, int width, char fill) {
  if (width <= 0) return {};
  std::string result(width, fill);
  const int length = static_cast<int>(text.size());
  // Halves round down: 7 characters in 10 cells start at cell 1; 9 characters cut to 4 keep bytes
  // 2 to 5.
  if (length <= width)
    result.replace((width - length) / 2, length, text);
  else
    result = text.substr((length - width) / 2, width);
  return result;
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

// The result points into the caller's bytes, which must outlive it.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

int32_t TextToNumber(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    // One above INT32_MAX may pass until the sign is applied: "-2147483648" is a number,
    // "2147483648" gives 0. Leaving here also keeps value from overflowing on long digit strings.
    if (value > int64_t{INT32_MAX} + 1) return 0;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace bukiva
