// ISBN-10 and ISBN-13 check digits, shared by both front ends: the catalogue check and the
// lookup refuse a wrong number before anything is sent.
#pragma once

#include <string>
#include <string_view>

namespace bukiva {

struct IsbnCheck {
  enum Status { kEmpty, kValid, kWrongCheckDigit, kMalformed } status = kEmpty;
  // The number as ISBN-13 digits when valid, so an ISBN-10 and its ISBN-13 compare equal.
  std::string isbn13;
  // The digits as given (10 or 13, a final X upper case), without hyphens, blanks or "ISBN".
  std::string digits;
};

// Hyphens, blanks and a leading "ISBN" are ignored.
IsbnCheck CheckIsbn(std::string_view text);

}  // namespace bukiva
