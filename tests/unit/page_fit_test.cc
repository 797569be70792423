/*
 * Pins how the 25-row page is placed on a terminal and what is shown when the terminal is too
 * small. Eighty columns and 24 rows are the least that fit.
 */
#include "screen/page_fit.hh"

#include <gtest/gtest.h>

namespace bukiva {
namespace {

TEST(PageFit, WholeFromTwentyFiveRowsWithoutTheFirstOnTwentyFour) {
  const struct {
    int columns, rows;
    bool fits;
    int top_row;
  } kCases[] = {{80, 25, true, 1},  {200, 60, true, 1}, {80, 24, true, 2},  {132, 24, true, 2},
                {79, 25, false, 1}, {80, 23, false, 1}, {60, 20, false, 1}, {0, 0, false, 1}};
  for (const auto& c : kCases) {
    const PageFit fit = FitPage(c.columns, c.rows);
    EXPECT_EQ(fit.fits, c.fits) << c.columns << " x " << c.rows;
    EXPECT_EQ(fit.top_row, c.top_row) << c.columns << " x " << c.rows;
  }
  // With 24 rows the page's first row is dropped: terminal row 1 shows page row 2, and page row 25
  // lands on terminal row 24.
  EXPECT_EQ(FitPage(80, 24).PageRow(1), 2);
  EXPECT_EQ(FitPage(80, 24).TerminalRow(25), 24);
}

TEST(PageFit, NoticeShortenedToTheWidth) {
  const struct {
    int columns, rows;
    const char* notice;
  } kCases[] = {
      {70, 20, "BUKIVA braucht 80 x 24 Zeichen, jetzt 70 x 20"},
      {79, 24, "BUKIVA braucht 80 x 24 Zeichen, jetzt 79 x 24"},
      {40, 12, "BUKIVA braucht 80 x 24, jetzt 40 x 12"},
      {30, 10, "braucht 80 x 24, jetzt 30 x 10"},
      {20, 5, "80x24, jetzt 20x5"},
      {15, 5, "80x24 > 15x5"},
      {8, 2, "80x24"},
      {3, 1, "80x"},
      {0, 0, ""},
  };
  // The wording gets shorter with the width: at 30 columns a notice of exactly 30 characters is
  // taken, while at 3 the shortest one is cut to "80x".
  for (const auto& c : kCases) {
    EXPECT_EQ(SizeNotice(c.columns, c.rows), c.notice) << c.columns;
    EXPECT_LE(SizeNotice(c.columns, c.rows).size(), static_cast<size_t>(c.columns));
  }
}

}  // namespace
}  // namespace bukiva
