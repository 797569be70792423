// The page as plain terminal output for a child program.
#include <gtest/gtest.h>

#include "text/cp437.hh"
#include "screen/plain_page.hh"

namespace bukiva {
namespace {

TEST(PlainPageTextTest, ClearsWritesEveryRowInItsColoursAndPlacesTheCursor) {
  Screen page;
  page.ClearArea(1, 1, 80, 25, 15, 0);
  page.WriteAt(16, 1, 0, 7, Cp("[Geben Sie ü]"));
  page.MoveCursor(1, 2);
  const std::string text = PlainPageText(page, true);
  EXPECT_EQ(text.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  // PC 15 on 0 is bright white on black; PC 0 on 7 black on light grey.
  EXPECT_NE(text.find("\x1b[1;1H\x1b[0;97;40m" + std::string(15, ' ') + "\x1b[0;30;47m[Geben Sie ü]"),
            std::string::npos);
  EXPECT_NE(text.find("\x1b[25;1H\x1b[0;97;40m" + std::string(80, ' ')), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 10), "\x1b[0m\x1b[2;1H");
}

TEST(PlainPageTextTest, AsciiStandInsOutsideUtf8) {
  Screen page;
  page.ClearArea(1, 1, 80, 25, 7, 0);
  page.WriteAt(1, 1, 7, 0, Cp("┌ü"));
  const std::string text = PlainPageText(page, false);
  EXPECT_EQ(text.find("ü"), std::string::npos);
  EXPECT_EQ(text.find("┌"), std::string::npos);
}

}  // namespace
}  // namespace bukiva
