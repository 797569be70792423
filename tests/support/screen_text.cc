/*
 * Turns cells of a screen page into strings that tests can compare or print. RowText does the
 * conversion, and DumpScreen and ScreenContains call it row by row.
 */
#include "tests/support/screen_text.hh"

#include <cstdio>

#include "text/cp437.hh"

namespace bukiva {

std::string RowText(const Screen& screen, int row, int from, int to) {
  std::string text;
  for (int column = from; column <= to; ++column)
    AppendUtf8(text, Cp437ToUnicode(screen.At(column, row).ch));
  return text;
}

uint8_t AttrAt(const Screen& screen, int column, int row) { return screen.At(column, row).attr; }

std::string AttrRow(const Screen& screen, int row, int from, int to) {
  std::string text;
  // The inner loop moves column on and takes at least the cell attr was read from, so the loop
  // ends. Attributes 112, 112, 31 give "112*2 31*1".
  for (int column = from; column <= to;) {
    const uint8_t attr = AttrAt(screen, column, row);
    int count = 0;
    while (column <= to && AttrAt(screen, column, row) == attr) ++column, ++count;
    if (!text.empty()) text += ' ';
    text += std::to_string(attr) + '*' + std::to_string(count);
  }
  return text;
}

std::string DumpScreen(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    char number[8];
    std::snprintf(number, sizeof number, "%2d|", row);
    text += number + RowText(screen, row) + "|\n";
  }
  return text;
}

std::string Repeat(std::string_view utf8, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += utf8;
  return text;
}

bool ScreenContains(const Screen& screen, std::string_view utf8) {
  // Rows are searched one by one, so a text running over a row's end is not found.
  for (int row = 1; row <= kScreenRows; ++row)
    if (RowText(screen, row).find(utf8) != std::string::npos) return true;
  return false;
}

}  // namespace bukiva
