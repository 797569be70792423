/*
 * Checks an ISBN-10 or ISBN-13 and brings both to the 13-digit form. CheckIsbn normalises the text
 * first and then lets the length choose the check; what fits neither shape stays kMalformed.
 * Refused numbers still get their digits, but isbn13 is set for valid ones only.
 */
#include "lookup/isbn.hh"

namespace bukiva {
namespace {

// Reads the first twelve characters only, so a full ISBN-13 may be passed. 978030640615 has the
// weighted sum 93, giving 10 - 3 = 7; the outer % 10 turns a 10 into 0.
char Isbn13CheckDigit(std::string_view twelve) {
  int sum = 0;
  for (size_t i = 0; i < 12; ++i) sum += (twelve[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

IsbnCheck CheckIsbn(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c == '-' || c == ' ') continue;
    digits += (c == 'x') ? 'X' : c;
  }
  if (digits.size() > 4 && (digits.compare(0, 4, "ISBN") == 0 || digits.compare(0, 4, "isbn") == 0)) {
    digits.erase(0, digits[4] == ':' ? 5 : 4);
  }
  IsbnCheck result;
  if (digits.empty()) return result;
  result.status = IsbnCheck::kMalformed;
  result.digits = digits;
  if (digits.size() == 10 && AllDigits(std::string_view(digits).substr(0, 9)) &&
      (AllDigits(std::string_view(digits).substr(9)) || digits[9] == 'X')) {
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
      const int value = digits[i] == 'X' ? 10 : digits[i] - '0';
      // The weights run from 10 down to 1: 0306406152 sums to 132 = 12 * 11 and is valid.
      sum += (10 - i) * value;
    }
    if (sum % 11 != 0) {
      result.status = IsbnCheck::kWrongCheckDigit;
      return result;
    }
    result.status = IsbnCheck::kValid;
    result.isbn13 = "978" + digits.substr(0, 9);
    result.isbn13 += Isbn13CheckDigit(result.isbn13);
    return result;
  }
  if (digits.size() == 13 && AllDigits(digits)) {
    if (Isbn13CheckDigit(digits) != digits[12]) {
      result.status = IsbnCheck::kWrongCheckDigit;
      return result;
    }
    result.status = IsbnCheck::kValid;
    result.isbn13 = digits;
  }
  return result;
}

}  // namespace bukiva
