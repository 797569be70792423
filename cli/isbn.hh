// ISBN-10 and ISBN-13 check digits.
#pragma once

#include <string>
#include <string_view>

namespace bukiva::cli {

struct IsbnCheck {
  enum Status { kEmpty, kValid, kWrongCheckDigit, kMalformed } status = kEmpty;
  // The number as ISBN-13 digits when valid, so an ISBN-10 and its ISBN-13 compare equal.
  std::string isbn13;
};

// Hyphens, blanks and a leading "ISBN" are ignored.
IsbnCheck CheckIsbn(std::string_view text);

}  // namespace bukiva::cli
