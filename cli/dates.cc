/*
 * Reads a date in one of two forms and turns it into a single number that sorts by time. ParseDate
 * picks the form by looking for a hyphen, takes the parts with Digits, which moves a shared
 * position forward, and leaves the calendar check to Valid. Text left over after the last part
 * makes the whole date invalid.
 */
#include "cli/dates.hh"

#include <charconv>
#include <ctime>

namespace bukiva::cli {
namespace {

// Reads 1 to max_digits digits at pos.
std::optional<int> Digits(std::string_view text, size_t& pos, size_t min_digits,
                          size_t max_digits) {
  const size_t start = pos;
  while (pos < text.size() && pos - start < max_digits && text[pos] >= '0' && text[pos] <= '9') {
    ++pos;
  }
  // The position has already moved when too few digits are found, so callers give up instead of
  // trying again from there. Callers ask for at most four digits, which always fit an int.
  if (pos - start < min_digits) return std::nullopt;
  int value = 0;
  std::from_chars(text.data() + start, text.data() + pos, value);
  return value;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Checks against the calendar: 29.2.2024 gives 20240229, 29.2.2023 gives nothing.
std::optional<int> Valid(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return std::nullopt;
  const int days = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
  if (day > days) return std::nullopt;
  return year * 10000 + month * 100 + day;
}

}  // namespace

std::optional<int> ParseDate(std::string_view text, int reference_year) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  size_t pos = 0;
  if (text.find('-') != std::string_view::npos) {
    const auto year = Digits(text, pos, 4, 4);
    // The bounds test has to come before text[pos++], which reads the separator and steps over it.
    if (!year || pos >= text.size() || text[pos++] != '-') return std::nullopt;
    const auto month = Digits(text, pos, 1, 2);
    if (!month || pos >= text.size() || text[pos++] != '-') return std::nullopt;
    const auto day = Digits(text, pos, 1, 2);
    if (!day || pos != text.size()) return std::nullopt;
    return Valid(*year, *month, *day);
  }
  const auto day = Digits(text, pos, 1, 2);
  if (!day || pos >= text.size() || text[pos++] != '.') return std::nullopt;
  const auto month = Digits(text, pos, 1, 2);
  if (!month || pos >= text.size() || text[pos++] != '.') return std::nullopt;
  const size_t year_start = pos;
  auto year = Digits(text, pos, 2, 4);
  if (!year || pos != text.size()) return std::nullopt;
  const size_t year_digits = pos - year_start;
  if (year_digits == 3) return std::nullopt;
  if (year_digits == 2) {
    // With reference year 2024 the limit is 2044 and the century 2000: "44" gives 2044, while "45"
    // gives 2045, past the limit, and becomes 1945.
    const int century = (reference_year + 20) / 100 * 100;
    *year += century;
    if (*year > reference_year + 20) *year -= 100;
  }
  return Valid(*year, *month, *day);
}

int Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

}  // namespace bukiva::cli
