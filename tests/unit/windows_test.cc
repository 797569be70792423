/*
 * Checks two window managers that draw on the same kind of Screen: OverlappingWindows, whose
 * windows are created, configured, shown and closed by handle in any order, and NestedWindows,
 * which opens by corner coordinates and closes the latest window. Most tests fill the page with a
 * pattern, draw, and read back characters and attributes cell by cell. Where closing is tested, a
 * snapshot taken beforehand must match the whole page again. Columns and rows count from 1,
 * whereas a snapshot is a flat array from 0, so a cell lies at (row - 1) * 80 + column - 1.
 */
#include "screen/windows.hh"

#include <gtest/gtest.h>

#include "tests/support/screen_text.hh"

namespace bukiva {
namespace {

// The page filled with a pattern, so that saving and restoring is visible.
void Fill(Screen& s) {
  // Neighbouring cells differ, so content restored one column or row off is noticed. Column 10,
  // row 4 gets 'a' + 14, which is 'o'.
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      s.At(column, row) = Cell{static_cast<uint8_t>('a' + (column + row) % 26), 7};
}

TEST(OverlappingWindows, CreateLimits) {
  Screen s;
  OverlappingWindows w(s);
  // A window must end on the page: 61 + 20 - 1 is column 80, the last one, and 21 + 5 - 1 is row
  // 25. One further in either direction, and Create returns no handle.
  EXPECT_TRUE(w.Create(61, 1, 20, 5));
  EXPECT_FALSE(w.Create(62, 1, 20, 5));
  EXPECT_TRUE(w.Create(1, 21, 10, 5));
  EXPECT_FALSE(w.Create(1, 22, 10, 5));
}

TEST(OverlappingWindows, DefaultColoursAndSingleFrame) {
  for (int mode : {kColourMode, kMonochromeMode}) {
    Screen s(mode);
    OverlappingWindows w(s);
    const auto h = *w.Create(10, 5, 6, 4);
    w.Show(h);
    EXPECT_EQ(RowText(s, 5, 10, 15), "┌────┐");
    EXPECT_EQ(RowText(s, 6, 10, 15), "│    │");
    EXPECT_EQ(RowText(s, 8, 10, 15), "└────┘");
    const bool mono = mode == kMonochromeMode;
    // AttrRow joins equal neighbours as attribute*count: in colour one frame cell, four inner
    // cells and one frame cell.
    EXPECT_EQ(AttrRow(s, 6, 10, 15), mono ? "7*6" : "113*1 112*4 113*1");
    // Show leaves the cursor on the first cell inside the frame.
    EXPECT_EQ(s.CursorColumn(), 11);
    EXPECT_EQ(s.CursorRow(), 6);
  }
}

TEST(OverlappingWindows, FrameStyleBits) {
  struct Case {
    int style;
    const char *top, *middle, *bottom;
  };
  // Each bit doubles one side: 1 the left, 2 the bottom, 4 the right, 8 the top. Style 5 therefore
  // doubles left and right, and 10 top and bottom; corners join the two line kinds that meet
  // there.
  const Case cases[] = {
      {0, "┌──┐", "│  │", "└──┘"}, {15, "╔══╗", "║  ║", "╚══╝"}, {8, "╒══╕", "│  │", "└──┘"},
      {2, "┌──┐", "│  │", "╘══╛"}, {5, "╓──╖", "║  ║", "╙──╜"},  {1, "╓──┐", "║  │", "╙──┘"},
      {4, "┌──╖", "│  ║", "└──╜"}, {10, "╒══╕", "│  │", "╘══╛"},
  };
  for (const Case& c : cases) {
    Screen s;
    OverlappingWindows w(s);
    const auto h = *w.Create(1, 1, 4, 3);
    w.SetFrameStyle(h, c.style);
    w.Show(h);
    EXPECT_EQ(RowText(s, 1, 1, 4), c.top) << c.style;
    EXPECT_EQ(RowText(s, 2, 1, 4), c.middle) << c.style;
    EXPECT_EQ(RowText(s, 3, 1, 4), c.bottom) << c.style;
  }
}

TEST(OverlappingWindows, TitlePositions) {
  struct Case {
    int position, column, row;
  };
  // Window columns 10-29, rows 5-10.
  const Case cases[] = {{0, 12, 5}, {1, 18, 5}, {2, 25, 5}, {3, 12, 10}, {4, 18, 10}, {5, 25, 10}};
  for (const Case& c : cases) {
    Screen s;
    OverlappingWindows w(s);
    const auto h = *w.Create(10, 5, 20, 6);
    // The first colour is the title's. The zeros leave the frame at its default, hence 113 on both
    // sides of the title below.
    w.SetColours(h, 31, 0, 0);
    w.SetTitle(h, "ABC", c.position);
    w.Show(h);
    EXPECT_EQ(RowText(s, c.row, c.column - 1, c.column + 3), "─ABC─") << c.position;
    EXPECT_EQ(AttrRow(s, c.row, c.column - 1, c.column + 3), "113*1 31*3 113*1") << c.position;
  }
}

TEST(OverlappingWindows, ShadowAcceptedOnlyWithRoomForIt) {
  struct Case {
    int column, row, width, height;
    bool accepted;
  };
  // A shadow needs two columns to the right and one row below. At column 59 a width of 20 ends in
  // 78 and the shadow in 80; at 60 it would reach 81, so the window appears without one.
  const Case cases[] = {
      {59, 1, 20, 5, true}, {60, 1, 20, 5, false}, {1, 20, 10, 5, true}, {1, 21, 10, 5, false}};
  for (const Case& c : cases) {
    Screen s;
    Fill(s);
    OverlappingWindows w(s);
    const auto h = *w.Create(c.column, c.row, c.width, c.height);
    w.SetShadow(h);
    w.Show(h);
    const Cell corner = s.At(c.column + c.width, c.row + c.height);
    EXPECT_EQ(corner.attr == 8, c.accepted) << c.column << "," << c.row;
  }
}

TEST(OverlappingWindows, ShowAndCloseRestoreWindowAndShadow) {
  Screen s;
  Fill(s);
  const ScreenSnapshot before = s.SaveAll();
  OverlappingWindows w(s);
  const auto h = *w.Create(10, 5, 20, 5);
  w.SetColours(h, 79, 79, 79);
  // The shadow is set before Show, so the cells it darkens are saved along with those of the
  // window and come back on Close.
  w.SetShadow(h);
  w.Show(h);
  EXPECT_EQ(AttrAt(s, 15, 7), 79);
  EXPECT_EQ(AttrAt(s, 30, 6), 8);   // shadow right of the window
  EXPECT_EQ(AttrAt(s, 12, 10), 8);  // and below it
  EXPECT_EQ(s.At(31, 10).ch, before[9 * 80 + 30].ch);
  w.Close(h);
  EXPECT_EQ(s.Cells(), before) << DumpScreen(s);
}

TEST(OverlappingWindows, WriteWrapsInsideTheInteriorAndStops) {
  Screen s;
  Fill(s);
  OverlappingWindows w(s);
  const auto h = *w.Create(1, 1, 6, 4);  // interior 4 x 2
  w.Show(h);
  // Two cells are left in row 1 from column 3 and take "AB", "CDEF" fills row 2, and "GHIJ" is
  // dropped instead of running into the frame.
  w.Write(h, 3, 1, "ABCDEFGHIJ");
  EXPECT_EQ(RowText(s, 2, 1, 6), "│  AB│");
  EXPECT_EQ(RowText(s, 3, 1, 6), "│CDEF│");
  EXPECT_EQ(RowText(s, 4, 1, 6), "└────┘");
  EXPECT_EQ(AttrRow(s, 3, 2, 5), "112*4");
  w.Write(h, 1, 2, "xy");
  EXPECT_EQ(RowText(s, 3, 1, 6), "│xyEF│");
}

TEST(OverlappingWindows, ClosingALowerWindowKeepsTheUpperOne) {
  Screen s;
  Fill(s);
  const ScreenSnapshot before = s.SaveAll();
  OverlappingWindows w(s);
  const auto lower = *w.Create(5, 5, 20, 8);
  w.SetShadow(lower);
  w.Show(lower);
  const auto upper = *w.Create(15, 8, 20, 6);
  w.SetColours(upper, 31, 31, 31);
  w.SetShadow(upper);
  w.Show(upper);
  w.Write(upper, 1, 1, "oben");

  // What lies under the upper window still includes parts of the lower one. Closing the lower must
  // replace those too, or they would reappear when the upper one is closed at the end.
  w.Close(lower);
  EXPECT_EQ(RowText(s, 9, 16, 19), "oben");
  EXPECT_EQ(AttrAt(s, 16, 9), 31);
  EXPECT_EQ(AttrAt(s, 35, 9), 8);  // the upper one's shadow is drawn again
  // Outside the upper window and its shadow everything is as before.
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      // The upper window covers columns 15 to 34 and rows 8 to 13; its shadow adds columns 35 and
      // 36 and row 14.
      const bool upper_area = column >= 15 && column <= 36 && row >= 8 && row <= 14;
      if (!upper_area) {
        ASSERT_EQ(s.At(column, row), before[(row - 1) * 80 + column - 1]) << column << "," << row;
      }
    }
  w.Close(upper);
  EXPECT_EQ(s.Cells(), before) << DumpScreen(s);
}

TEST(OverlappingWindows, AtMostFifteenShown) {
  Screen s;
  OverlappingWindows w(s);
  for (int i = 0; i < 16; ++i) {
    const auto h = *w.Create(1 + i, 1 + i, 5, 3);
    w.Show(h);
  }
  // Each window starts one cell further down and right, so the 16th would have drawn its corner at
  // 16,16, inside the 15th.
  EXPECT_EQ(s.At(15, 15).ch, 218);  // the 15th window's corner
  EXPECT_EQ(s.At(16, 16).ch, ' ');  // the 16th is not shown
}

TEST(NestedWindows, TitlePlacement) {
  struct Case {
    const char* title;
    int column;
    const char* shown;
  };
  // Window columns 10-30.
  const Case cases[] = {
      {"M/Hilfe", 18, "Hilfe"}, {"m/Hilfe", 18, "Hilfe"}, {"R/Ende", 25, "Ende"},
      {"r/Ende", 25, "Ende"},   {"Titel", 11, "Titel"},   {"X/Titel", 11, "X/Titel"},
  };
  for (const Case& c : cases) {
    Screen s;
    NestedWindows t(s);
    t.Open(10, 4, 30, 9, 15, 1, 1, c.title, true, false);
    const std::string text = c.shown;
    EXPECT_EQ(RowText(s, 4, c.column, c.column + static_cast<int>(text.size())), text + "─")
        << c.title;
    EXPECT_NE(RowText(s, 4, c.column - 1, c.column - 1), std::string(1, c.shown[0])) << c.title;
  }
}

TEST(NestedWindows, OpenWithShadowAndCloseRestoresEverything) {
  Screen s;
  Fill(s);
  // Output window, cursor position, cursor shape and text attribute are all set to unusual values,
  // so that Close has to restore each of them.
  s.SetOutputWindow(2, 2, 60, 20);
  s.MoveCursor(7, 8);
  s.CursorBlock();
  s.SetTextAttr(30);
  const ScreenSnapshot before = s.SaveAll();
  NestedWindows t(s);
  // The numbers are left, top, right and bottom, not a width and height as in Create.
  t.Open(10, 4, 30, 9, 15, 1, 2, "M/Test", true, true);
  EXPECT_EQ(RowText(s, 5, 10, 12), "║  ");
  // White 15 on blue 1 gives 15 + 1 * 16 = 31.
  EXPECT_EQ(AttrAt(s, 20, 6), 31);
  // Shadow: background black, character and foreground kept.
  EXPECT_EQ(s.At(31, 5), (Cell{before[4 * 80 + 30].ch, 7}));
  EXPECT_EQ(AttrAt(s, 32, 10), 7);
  EXPECT_EQ(AttrAt(s, 12, 10), 7);
  // The output window is the box without its frame, so later output cannot overwrite the border.
  const auto window = s.GetOutputWindow();
  EXPECT_EQ(window.left, 11);
  EXPECT_EQ(window.top, 5);
  EXPECT_EQ(window.right, 29);
  EXPECT_EQ(window.bottom, 8);
  EXPECT_EQ(t.OpenCount(), 1);

  t.Close();
  EXPECT_EQ(s.Cells(), before) << DumpScreen(s);
  EXPECT_EQ(s.CursorColumn(), 7);
  EXPECT_EQ(s.CursorRow(), 8);
  EXPECT_EQ(s.Cursor(), CursorShape::Block);
  EXPECT_EQ(s.TextAttr(), 30);
  EXPECT_EQ(s.GetOutputWindow().right, 60);
  EXPECT_EQ(t.OpenCount(), 0);
}

TEST(NestedWindows, WithoutClearFrameAloneAndRecolour) {
  Screen s;
  Fill(s);
  const uint8_t inside = s.At(15, 6).ch;
  NestedWindows t(s);
  t.Open(10, 4, 30, 9, 14, 4, 1, "", false, false);
  EXPECT_EQ(s.At(10, 4).ch, 218);
  // Without clearing, the characters under the box stay and only their colours change.
  EXPECT_EQ(s.At(15, 6), (Cell{inside, MakeAttr(14, 4)}));
  t.Close();

  // Colour 0 keeps the attributes; style 0 draws no frame and the output area is the whole box.
  t.Open(10, 4, 30, 9, 0, 4, 0, "", false, false);
  EXPECT_EQ(s.At(10, 4), (Cell{static_cast<uint8_t>('a' + 14 % 26), 7}));
  EXPECT_EQ(s.GetOutputWindow().left, 10);
  EXPECT_EQ(s.GetOutputWindow().bottom, 9);
}

TEST(NestedWindows, ShadowSkipsColumnsPastTheScreen) {
  Screen s;
  Fill(s);
  s.WriteAt(1, 1, 14, 5, std::string(80 * 25, 'z'));
  NestedWindows t(s);
  t.Shadow(60, 3, 79, 6);
  EXPECT_EQ(s.At(80, 4), (Cell{'z', 14}));
  EXPECT_EQ(AttrAt(s, 80, 3), MakeAttr(14, 5));  // top row has no shadow
  // The shadow is shifted two columns right, so in row 7 it covers 62 to 80 and leaves 60 and 61.
  // Its second column on the right would be 81 and is left out. 94 is 14 + 5 * 16; with a black
  // background 14 remains.
  EXPECT_EQ(AttrRow(s, 7, 60, 80), "94*2 14*19");
  EXPECT_EQ(AttrRow(s, 5, 79, 80), "94*1 14*1");
}

TEST(NestedWindows, FillArea) {
  Screen s;
  Fill(s);
  NestedWindows t(s);
  // The area is given by its corners, both included. The fill pattern holds only letters, so code
  // 177 outside the area could come only from FillArea.
  t.FillArea(1, 2, 80, 22, 3, 0, 177);
  EXPECT_EQ(RowText(s, 2, 1, 3), "▒▒▒");
  EXPECT_EQ(s.At(80, 22), (Cell{177, 3}));
  EXPECT_NE(s.At(80, 23).ch, 177);
  EXPECT_NE(s.At(1, 1).ch, 177);
}

}  // namespace
}  // namespace bukiva
