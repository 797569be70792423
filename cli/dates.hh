// Return dates as people write them on a card: T.M.JJJJ, T.M.JJ or JJJJ-MM-TT.
#pragma once

#include <optional>
#include <string_view>

namespace bukiva::cli {

// The date as JJJJMMTT (a number that orders like the dates); nothing when the text is not a
// valid date. A two-digit year is taken in the century that puts it at most 20 years after
// reference_year.
std::optional<int> ParseDate(std::string_view text, int reference_year);
// Today in the local time zone, as JJJJMMTT.
int Today();

}  // namespace bukiva::cli
