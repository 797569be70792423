/*
 * Tests the 80 x 25 page of character and attribute cells that the program draws on. Most tests
 * fill a page with 'x' in attribute 7, make one drawing call and compare the set of changed cells
 * with the expected rectangles, which also catches stray writes. The rest cover saving and
 * restoring, small text helpers, the generation counter and console output inside a window.
 * Columns and rows count from 1.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "text/cp437.hh"
#include "screen/screen.hh"
#include "tests/support/screen_text.hh"

namespace bukiva {
namespace {

// A page of 'x' in attribute 7, so every change shows.
Screen FilledScreen(int mode = kColourMode) {
  // Exactly 80 characters per row: a longer string would run on into the next row.
  Screen s(mode);
  for (int row = 1; row <= kScreenRows; ++row) s.WriteAt(1, row, 7, 0, std::string(80, 'x'));
  return s;
}

using CellSet = std::set<std::pair<int, int>>;

// Corners are inclusive, and a right or bottom edge before its start gives an empty set.
CellSet Rect(int left, int top, int right, int bottom) {
  CellSet cells;
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) cells.insert({column, row});
  return cells;
}

// Takes a by value so that the caller's set stays as it was.
CellSet Join(CellSet a, const CellSet& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// Cells whose character or attribute differ from the 'x' in 7 of FilledScreen.
CellSet Changed(const Screen& s) {
  CellSet cells;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      if (s.At(column, row) != Cell{'x', 7}) cells.insert({column, row});
  return cells;
}

TEST(MakeAttr, KeepsEightBits) {
  EXPECT_EQ(MakeAttr(15, 1), 31);
  // The background sits in the upper four bits: 7 * 16 + 0 = 112.
  EXPECT_EQ(MakeAttr(0, 7), 112);
  EXPECT_EQ(MakeAttr(14, 9), 14 + 144);  // bright background sets the blink bit
  // 16 * 16 = 256 does not fit into eight bits, so only the foreground 1 is left.
  EXPECT_EQ(MakeAttr(1, 16), 1);
}

TEST(WriteText, CentredStartColumns) {
  Screen s = FilledScreen();
  // The start column is 40 minus half the length, rounded down: 17 characters start at 40 - 8 =
  // 32, and 18 at 40 - 9 = 31. An even length therefore sits one column left of the middle.
  s.WriteCentred(25, 15, 0, std::string(17, 'A'));
  EXPECT_EQ(RowText(s, 25, 31, 49), "x" + std::string(17, 'A') + "x");
  s.WriteCentred(24, 15, 0, std::string(18, 'B'));
  EXPECT_EQ(RowText(s, 24, 30, 49), "x" + std::string(18, 'B') + "x");
  EXPECT_EQ(AttrAt(s, 31, 24), 15);
}

TEST(WriteText, RunsOnIntoTheNextRow) {
  Screen s = FilledScreen();
  // Columns 78 to 80 take ABC, and DEF goes on at column 1 of row 4 in the same colours.
  s.WriteAt(78, 3, 14, 1, "ABCDEF");
  EXPECT_EQ(RowText(s, 3, 77, 80), "xABC");
  EXPECT_EQ(RowText(s, 4, 1, 4), "DEFx");
  EXPECT_EQ(AttrAt(s, 3, 4), MakeAttr(14, 1));
  EXPECT_EQ(Changed(s), Join(Rect(78, 3, 80, 3), Rect(1, 4, 3, 4)));
}

TEST(WriteText, StopsAtTheEndOfThePage) {
  Screen s = FilledScreen();
  s.WriteAt(79, 25, 15, 0, "ABCDEFGH");
  s.WriteChars(80, 25, "QRS");
  s.WriteCentred(25, 15, 0, std::string(255, 'Z'));  // starts rows above, ends off the page
  EXPECT_EQ(RowText(s, 25, 79, 80), "ZZ");
  // The size still being 80 * 25 = 2000 shows that the overlong writes did not extend the page.
  EXPECT_EQ(s.Cells().size(), 2000u);
}

TEST(WriteText, CharsKeepTheirAttributes) {
  Screen s = FilledScreen();
  s.WriteAt(1, 1, 0, 7, "abc");
  s.WriteChars(2, 1, "XYZ");
  EXPECT_EQ(RowText(s, 1, 1, 5), "aXYZx");
  // AttrRow shortens runs to attribute*count. Z went to column 4, which keeps its 7, so the
  // colours of "abc" did not spread.
  EXPECT_EQ(AttrRow(s, 1, 1, 5), "112*3 7*2");
}

TEST(ClearArea, DegenerateRectangles) {
  struct Case {
    const char* name;
    int left, top, right, bottom;
    CellSet expected;
  };
  // The two reversed cases differ: a bottom above the top clears nothing, while a right edge
  // before the left still clears one column in each row.
  const Case cases[] = {
      {"right clipped to 80", 70, 5, 95, 6, Rect(70, 5, 80, 6)},
      {"bottom above top", 10, 6, 20, 5, {}},
      {"right left of left", 30, 2, 20, 4, Rect(30, 2, 30, 4)},
      {"single cell", 5, 5, 5, 5, Rect(5, 5, 5, 5)},
      {"whole page", 1, 1, 80, 25, Rect(1, 1, 80, 25)},
  };
  for (const Case& c : cases) {
    Screen s = FilledScreen();
    s.ClearArea(c.left, c.top, c.right, c.bottom, 15, 1);
    EXPECT_EQ(Changed(s), c.expected) << c.name;
    for (auto [column, row] : c.expected) {
      ASSERT_EQ(s.At(column, row), (Cell{' ', 31})) << c.name << " " << column << "," << row;
    }
  }
}

TEST(DrawBox, FrameStyles) {
  struct Case {
    int style;
    const char* top;
    const char* middle;
    const char* bottom;
  };
  // Styles 0 to 4 select blanks or line characters; 219 and 176 are themselves the character used
  // for the whole frame. The inside is cleared as well, so the 'x' filling must not show through.
  const Case cases[] = {
      {0, "     ", "     ", "     "},   {1, "┌───┐", "│   │", "└───┘"},
      {2, "╔═══╗", "║   ║", "╚═══╝"},   {3, "╓───╖", "║   ║", "╙───╜"},
      {4, "╒═══╕", "│   │", "╘═══╛"},   {219, "█████", "█   █", "█████"},
      {176, "░░░░░", "░   ░", "░░░░░"},
  };
  for (const Case& c : cases) {
    Screen s = FilledScreen();
    s.DrawBox(10, 3, 14, 6, 0, 7, c.style);
    EXPECT_EQ(RowText(s, 3, 10, 14), c.top) << c.style;
    EXPECT_EQ(RowText(s, 4, 10, 14), c.middle) << c.style;
    EXPECT_EQ(RowText(s, 5, 10, 14), c.middle) << c.style;
    EXPECT_EQ(RowText(s, 6, 10, 14), c.bottom) << c.style;
    EXPECT_EQ(Changed(s), Rect(10, 3, 14, 6)) << c.style;
    EXPECT_EQ(AttrRow(s, 5, 10, 14), "112*5") << c.style;
  }
}

TEST(DrawBox, NarrowBoxUsesOneCharacterRuns) {
  // Width 2: the horizontal run of length 0 still writes one character, over the right corner's
  // cell before the corner itself is written.
  Screen s = FilledScreen();
  s.DrawBox(10, 3, 11, 4, 0, 7, 1);
  EXPECT_EQ(RowText(s, 3, 10, 11), "┌┐");
  EXPECT_EQ(RowText(s, 4, 10, 11), "└┘");
}

TEST(DrawShadow, Parts) {
  struct Case {
    const char* name;
    int column, row, width, height;
    CellSet expected;
  };
  // The first box covers columns 10 to 29 and rows 5 to 9. Its shadow is two columns wide at 30
  // and 31, one row lower than the box, and its bottom part in row 10 starts two columns in, at
  // 12. Parts beyond the page edge are clipped or left out.
  const Case cases[] = {
      {"both parts", 10, 5, 20, 5, Join(Rect(30, 6, 31, 10), Rect(12, 10, 29, 10))},
      {"ends in column 80: no right part", 61, 5, 20, 5, Rect(63, 10, 80, 10)},
      {"ends in column 79: one column", 60, 5, 20, 5,
       Join(Rect(80, 6, 80, 10), Rect(62, 10, 79, 10))},
      {"ends in row 25: no bottom part", 10, 21, 20, 5, Rect(30, 22, 31, 25)},
      {"ends in row 24", 10, 20, 20, 5, Join(Rect(30, 21, 31, 25), Rect(12, 25, 29, 25))},
      {"bottom-right corner", 61, 21, 20, 5, {}},
  };
  // In colour mode the shadow changes only the attribute, to 8, and the 'x' stays readable.
  for (const Case& c : cases) {
    Screen s = FilledScreen();
    s.DrawShadow(c.column, c.row, c.width, c.height);
    EXPECT_EQ(Changed(s), c.expected) << c.name;
    for (auto [column, row] : c.expected)
      ASSERT_EQ(s.At(column, row), (Cell{'x', 8})) << c.name << " " << column << "," << row;
  }
}

TEST(DrawShadow, MonochromeShowsLightShade) {
  Screen s = FilledScreen(kMonochromeMode);
  s.WriteAt(30, 6, 15, 1, "y");
  s.DrawShadow(10, 5, 20, 5);
  // In monochrome the shadow replaces the character too: the y in 15 on 1 becomes the shade 176 in
  // attribute 7.
  EXPECT_EQ(s.At(30, 6), (Cell{176, 7}));
  std::string shades;
  for (int i = 0; i < 18; ++i) shades += "░";
  // 18 cells of the bottom part and 2 of the right part meet in row 10, which makes 20 shades from
  // column 12 to 31.
  EXPECT_EQ(RowText(s, 10, 11, 32), "x" + shades + "░░x");
  EXPECT_EQ(AttrRow(s, 10, 11, 32), "7*22");
}

TEST(SaveRect, RowsOneAfterAnother) {
  Screen s = FilledScreen();
  s.WriteAt(5, 2, 1, 2, "ABC");
  s.WriteAt(5, 3, 3, 4, "DEF");
  ScreenSnapshot buffer;
  s.SaveRect(5, 2, 3, 2, buffer);
  ASSERT_EQ(buffer.size(), 6u);
  // Rows are stored without gaps, so with a width of 3 index 3 is the first cell of the second
  // row.
  EXPECT_EQ(buffer[3], (Cell{'D', MakeAttr(3, 4)}));

  s.ClearArea(1, 1, 80, 25, 0, 0);
  // The buffer holds cells but no position, so it can go back elsewhere. Width and height must be
  // those it was saved with.
  s.RestoreRect(40, 10, 3, 2, buffer);
  EXPECT_EQ(RowText(s, 10, 39, 43), " ABC ");
  EXPECT_EQ(RowText(s, 11, 39, 43), " DEF ");
  EXPECT_EQ(AttrAt(s, 42, 11), MakeAttr(3, 4));
}

TEST(SaveRect, WholePageRoundTrip) {
  Screen s = FilledScreen();
  s.WriteAt(1, 25, 4, 5, "end");
  const ScreenSnapshot all = s.SaveAll();
  ScreenSnapshot rect;
  s.SaveRect(1, 1, 80, 25, rect);
  EXPECT_EQ(all, rect);
  s.ClearArea(1, 1, 80, 25, 7, 0);
  s.RestoreAll(all);
  EXPECT_EQ(s.Cells(), all);
}

TEST(LineMessage, SecondMessageReplacesTheStore) {
  Screen s = FilledScreen();
  s.ShowLineMessage(25, 15, 0, "WEITER");
  // 37 + 6 + 37 = 80: here an even length sits exactly in the middle, unlike in WriteCentred.
  EXPECT_EQ(RowText(s, 25), std::string(37, ' ') + "WEITER" + std::string(37, ' '));
  EXPECT_EQ(AttrRow(s, 25), "15*80");
  const std::string first = RowText(s, 25);
  // There is one store for a covered line. This call overwrites it with the row showing WEITER, so
  // RestoreLine brings that back and not the 'x' row beneath.
  s.ShowLineMessage(25, 14, 1, "ZWEI");
  s.RestoreLine(25);
  EXPECT_EQ(RowText(s, 25), first);

  s.ShowLineMessage(3, 15, 0, "X");
  s.RestoreLine(3);
  EXPECT_EQ(RowText(s, 3), std::string(80, 'x'));
  EXPECT_EQ(AttrRow(s, 3), "7*80");
}

TEST(TextFunctions, CentreInField) {
  // Three blanks are left over: one goes left, and the odd one goes right.
  EXPECT_EQ(CentreInField("ABC", 6, ' '), " ABC  ");
  // Text too long for the field loses characters at both ends, here two on either side.
  EXPECT_EQ(CentreInField("ABCDEFGH", 4, ' '), "CDEF");
  EXPECT_EQ(CentreInField("", 3, '*'), "***");
  EXPECT_EQ(CentreInField("AB", 2, '*'), "AB");
  EXPECT_EQ(CentreInField("ABC", 0, '*'), "");
}

TEST(TextFunctions, UpperCaseOnlyAsciiLetters) {
  EXPECT_EQ(UpperCase(Cp("abc xyz ä ö ü ß 1{")), Cp("ABC XYZ ä ö ü ß 1{"));
}

// Anything that is not wholly a number within 32 bits gives 0, so a result of 0 does not tell a
// bad text from a real zero. One leading sign is accepted, blanks are not.
TEST(TextFunctions, TextToNumber) {
  const std::pair<const char*, int32_t> cases[] = {
      {"", 0},
      {"12a", 0},
      {"0815", 815},
      {"-1", -1},
      {"+7", 7},
      {"-", 0},
      {" 5", 0},
      {"5 ", 0},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", 0},
      {"99999999999999999999", 0},
      {"-2147483649", 0},
      {"1.5", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(TextToNumber(text), value) << text;
}

TEST(Generation, EveryDrawingStepCounts) {
  Screen s;
  uint64_t before = s.Generation();
  s.WriteAt(1, 1, 7, 0, "a");
  EXPECT_GT(s.Generation(), before);
  before = s.Generation();
  s.DrawShadow(10, 5, 20, 5);
  EXPECT_GT(s.Generation(), before);
  before = s.Generation();
  // Putting back the same cells changes nothing on the page but still counts: the number tracks
  // drawing steps, not differences.
  s.RestoreAll(s.SaveAll());
  EXPECT_GT(s.Generation(), before);
  before = s.Generation();
  s.ConsoleWrite("b");
  EXPECT_GT(s.Generation(), before);
}

TEST(ConsoleOutput, WrapsAndScrollsInsideTheWindow) {
  Screen s = FilledScreen();
  s.SetTextAttr(31);
  s.SetOutputWindow(11, 6, 14, 7);  // 4 x 2 cells
  EXPECT_EQ(s.CursorColumn(), 11);
  EXPECT_EQ(s.CursorRow(), 6);
  s.ConsoleWrite("ABCDEF");
  EXPECT_EQ(RowText(s, 6, 10, 15), "xABCDx");
  // Opening the window did not clear it, so cells not yet written keep their 'x'.
  EXPECT_EQ(RowText(s, 7, 10, 15), "xEFxxx");
  EXPECT_EQ(s.CursorColumn(), 13);
  s.ConsoleWrite("GHIJ");  // fills row 7 and wraps below the window: scroll
  EXPECT_EQ(RowText(s, 6, 10, 15), "xEFGHx");
  // The row that scrolling brings in is blanked in the text attribute 31 before IJ is written.
  EXPECT_EQ(RowText(s, 7, 10, 15), "xIJ  x");
  EXPECT_EQ(AttrRow(s, 7, 10, 15), "7*1 31*4 7*1");
  EXPECT_EQ(Changed(s), Rect(11, 6, 14, 7));
}

TEST(ConsoleOutput, LineBreaksGotoAndClear) {
  Screen s = FilledScreen();
  s.SetTextAttr(112);
  s.SetOutputWindow(21, 11, 30, 13);
  s.ConsoleWrite("ab\r\ncd");
  EXPECT_EQ(RowText(s, 12, 21, 23), "cdx");
  // Positions are relative to the window: column 21 + 5 - 1 = 25 and row 11 + 3 - 1 = 13.
  s.GotoXY(5, 3);
  EXPECT_EQ(s.CursorColumn(), 25);
  EXPECT_EQ(s.CursorRow(), 13);
  s.GotoXY(11, 1);  // outside the window: ignored
  EXPECT_EQ(s.CursorColumn(), 25);
  s.ClearOutputWindow();
  EXPECT_EQ(Changed(s), Rect(21, 11, 30, 13));
  EXPECT_EQ(AttrRow(s, 11, 20, 31), "7*1 112*10 7*1");
  // Clearing also puts the cursor back to the window's left edge.
  EXPECT_EQ(s.CursorColumn(), 21);
  s.ResetOutputWindow();
  EXPECT_EQ(s.GetOutputWindow().right, 80);
  EXPECT_EQ(s.GetOutputWindow().bottom, 25);
}

}  // namespace
}  // namespace bukiva
