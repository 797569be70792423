#include "screen/cell_style.hh"

#include <gtest/gtest.h>

namespace bukiva {
namespace {

TEST(CellStyle, PcColoursMapToAnsiInPcOrder) {
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColour(pc), expected[pc]) << "PC colour " << pc;
}

struct StyleCase {
  uint8_t attr;
  int colours;
  bool monochrome;
  CellStyle style;
};

class StyleOfAttr : public testing::TestWithParam<StyleCase> {};

TEST_P(StyleOfAttr, Maps) {
  const StyleCase& c = GetParam();
  CellStyle style = StyleOf(c.attr, c.colours, c.monochrome);
  EXPECT_EQ(style, c.style) << "attr " << int(c.attr) << " fg " << style.foreground << " bg "
                            << style.background << " bold " << style.bold;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StyleOfAttr,
    testing::Values(
        // Every cell sets both colours; bright backgrounds where the terminal has them.
        StyleCase{0x1E, 16, false, {11, 4}},       // yellow on blue
        StyleCase{0xC4, 16, false, {1, 9}},        // red on bright red
        StyleCase{0x07, 16, false, {7, 0}},
        // Eight colours: bright foregrounds bold, bright backgrounds dark.
        StyleCase{0x1E, 8, false, {3, 4, true}},
        StyleCase{0xC4, 8, false, {1, 1}},
        // Monochrome as on a monochrome adapter.
        StyleCase{0x07, 16, true, {}},
        StyleCase{0x0F, 16, true, {-1, -1, true}},
        StyleCase{0x70, 16, true, {-1, -1, false, true}},
        StyleCase{0x01, 16, true, {-1, -1, false, false, true}},
        StyleCase{0x00, 16, true, {-1, -1, false, false, false, true}}));

// Overwrite (half) and insert (block) must look different; normal and half may share.
TEST(CursorStyleNumber, InsertModeStandsApart) {
  EXPECT_EQ(CursorStyleNumber(CursorShape::Normal), 4);
  EXPECT_EQ(CursorStyleNumber(CursorShape::Half), 4);
  EXPECT_EQ(CursorStyleNumber(CursorShape::Block), 2);
}

}  // namespace
}  // namespace bukiva
