// Message boxes and the yes/no question at their exact cells.
#include <gtest/gtest.h>

#include "editing/dialogs.hh"
#include "text/cp437.hh"
#include "screen/memory_terminal.hh"
#include "tests/support/screen_text.hh"

namespace bukiva::test {
namespace {

// Runs the message, notice, status and yes/no boxes on an in-memory terminal and compares
// characters and attributes cell by cell. A test first queues its keys, mouse events and Check
// callbacks, then calls the dialog, which works through that script while it waits for input. The
// callbacks therefore see the box while it is still open, and the return value and the screen are
// checked after it has closed. The uniform background set up here makes a shadowed or badly
// restored cell stand out.
struct DialogBench {
  explicit DialogBench(int mode = kColourMode)
      : screen(mode), keyboard(terminal), windows(screen), dialogs(screen, keyboard, windows, terminal) {
    // A recognisable background: every cell 'x' in attribute 0x1E.
    screen.ClearArea(1, 1, 80, 25, 14, 1);
    for (int row = 1; row <= 25; ++row) screen.WriteChars(1, row, std::string(80, 'x'));
    dialogs.SetMessageColours(15, 3);
    dialogs.SetYesNoColours(15, 3);
  }
  // Members are initialised in declaration order, so the terminal has to stay ahead of the
  // keyboard and the dialogs, which are built from it.
  MemoryTerminal terminal;
  Screen screen;
  Keyboard keyboard;
  OverlappingWindows windows;
  Dialogs dialogs;
};

// The text has 27 characters; a blank and a border on each side make 31 columns. (80 - 31) / 2
// gives 24, so the box runs from column 25 to 55.
TEST(MessageBoxTest, DrawsAtItsCellsWithShadowAndRestoresTheScreen) {
  DialogBench b;
  const ScreenSnapshot before = b.screen.SaveAll();
  b.terminal.Check([&] {
    const Screen& s = b.screen;
    EXPECT_EQ(RowText(s, 11, 25, 55), "┌" + Repeat("─", 29) + "┐");
    EXPECT_EQ(RowText(s, 12, 25, 55), "│ Keine Datei in Bearbeitung. │");
    EXPECT_EQ(RowText(s, 14, 38, 41), " OK ");
    // An attribute holds the background in its high four bits and the foreground in the low four:
    // the button is 0 on 7, and the box text 15 on 3 gives 0x3F.
    EXPECT_EQ(AttrAt(s, 38, 14), 0x07 << 4);
    EXPECT_EQ(RowText(s, 15, 25, 55), "└" + Repeat("─", 29) + "┘");
    EXPECT_EQ(AttrAt(s, 27, 12), 0x3F);
    // Shadow: columns 56-57 of rows 12-16 and columns 27-55 of row 16, characters kept.
    for (int row = 12; row <= 16; ++row) {
      EXPECT_EQ(AttrAt(s, 56, row), 0x08) << row;
      EXPECT_EQ(AttrAt(s, 57, row), 0x08) << row;
      EXPECT_EQ(RowText(s, row, 56, 57), "xx");
    }
    // These cells bound the shadow: it is two columns wide, and in the bottom row it starts two
    // columns right of the border, so column 26 keeps the background's 0x1E.
    EXPECT_EQ(AttrAt(s, 58, 12), 0x1E);
    EXPECT_EQ(AttrAt(s, 27, 16), 0x08);
    EXPECT_EQ(AttrAt(s, 26, 16), 0x1E);
    EXPECT_EQ(AttrAt(s, 55, 11 + 5), 0x08);
  });
  b.terminal.Mouse(44, 13, false, false);  // movement does not close the box
  b.terminal.Check([&] { EXPECT_EQ(RowText(b.screen, 14, 38, 41), " OK "); });
  b.terminal.Key('x');
  b.dialogs.MessageBox(Cp("Keine Datei in Bearbeitung."));
  EXPECT_TRUE(b.terminal.ScriptDone());
  // Comparing the whole screen also covers the shadow cells, which lie outside the border.
  EXPECT_EQ(b.screen.SaveAll(), before);
}

// 31 characters make a box of 35 columns; 80 - 35 leaves 45, halved to 22, so it starts at column
// 23 with 22 columns free on the left and 23 on the right.
TEST(MessageBoxTest, OddLengthTextCentresWithTheRemainderDropped) {
  DialogBench b;
  b.terminal.Check([&] {
    EXPECT_EQ(RowText(b.screen, 11, 23, 23), "┌");
    EXPECT_EQ(RowText(b.screen, 11, 57, 57), "┐");
  }).Key(13);
  b.dialogs.MessageBox(std::string(31, 'a'));
}

// The five text lines take rows 11 to 15, and the empty second one still gets its own blank row.
TEST(NoticeBoxTest, EmptyCatalogueNoticeLayout) {
  DialogBench b;
  b.terminal.Check([&] {
    const Screen& s = b.screen;
    EXPECT_EQ(RowText(s, 10, 16, 63), "┌" + Repeat("─", 46) + "┐");
    EXPECT_EQ(RowText(s, 11, 18, 45), "               A C H T U N G");
    EXPECT_EQ(RowText(s, 12, 17, 62), std::string(46, ' '));
    EXPECT_EQ(RowText(s, 13, 18, 61), "In   der   neuen  Kartei  ist   keine  Karte");
    EXPECT_EQ(RowText(s, 15, 18, 61), "erfassen, um weiter arbeiten zu können.     ");
    EXPECT_EQ(RowText(s, 17, 38, 41), " OK ");
    EXPECT_EQ(RowText(s, 18, 16, 63), "└" + Repeat("─", 46) + "┘");
  }).Key(27);
  b.dialogs.NoticeBox(Cp("               A C H T U N G"), "",
                      Cp("In   der   neuen  Kartei  ist   keine  Karte"),
                      Cp("enthalten. Sie müssen jetzt eine Karteikarte"),
                      Cp("erfassen, um weiter arbeiten zu können.     "), 0);
}

TEST(NoticeBoxTest, GrowingBoxPausesBetweenSteps) {
  DialogBench b;
  b.terminal.Key(13);
  b.dialogs.NoticeBox("one", "", "", "", "", 1);
  // Needed beside the remainder check, which a total of 0 would pass as well.
  EXPECT_GT(b.terminal.PausedMilliseconds(), 0);
  EXPECT_EQ(b.terminal.PausedMilliseconds() % 30, 0);
}

TEST(StatusBoxTest, StaysOnTheScreenWithoutWaiting) {
  DialogBench b;
  b.dialogs.StatusBox(Cp("Erstelle Profildatei..."));
  // No key is queued here: the box must return at once and stay drawn, so the screen is read after
  // the call and not in a callback.
  EXPECT_EQ(b.terminal.WaitCount(), 0);
  EXPECT_EQ(RowText(b.screen, 13, 27, 53), "│ Erstelle Profildatei... │");
}

struct YesNoCase {
  const char* name;
  std::vector<uint8_t> keys;  // KeyCodes as the terminal delivers them (extended: scan + 128)
  Answer answer;
};

TEST(AskYesNoTest, AnswersByKey) {
  // With two buttons either arrow switches to the other one, wrapping at the ends; letters answer
  // without Enter, whichever button is selected.
  const std::vector<YesNoCase> cases = {
      {"Enter at once", {13}, Answer::kYes},
      {"Right then Enter", {205, 13}, Answer::kNo},
      {"Right twice then Enter", {205, 205, 13}, Answer::kYes},
      {"Left then Enter", {203, 13}, Answer::kNo},
      {"j", {'j'}, Answer::kYes},
      {"J after Right", {205, 'J'}, Answer::kYes},
      {"n", {'n'}, Answer::kNo},
      {"N", {'N'}, Answer::kNo},
      {"Esc", {27}, Answer::kNo},
      {"other keys ignored", {'x', ' ', 13}, Answer::kYes},
  };
  for (const YesNoCase& c : cases) {
    DialogBench b;
    for (uint8_t key : c.keys) {
      // Scan takes the bare scan code, so 205 is queued as 77 (Right) and 203 as 75 (Left). The
      // plain characters in the table all lie below 200.
      if (key >= 200) {
        b.terminal.Scan(key - 128);
      } else {
        b.terminal.Key(key);
      }
    }
    EXPECT_EQ(b.dialogs.AskYesNo(Cp(" Aktuelle Karte löschen ? ")), c.answer) << c.name;
    // Fails if the dialog answered before it had read every key, for instance on the ignored 'x'.
    EXPECT_TRUE(b.terminal.ScriptDone()) << c.name;
  }
}

TEST(AskYesNoTest, MouseMovesSelectAndTheRightButtonIsIgnored) {
  DialogBench b(kColourMode);
  MemoryTerminal mouse_terminal(true);
  Keyboard keyboard(mouse_terminal);
  // A second set of dialogs draws on the bench's screen but reads from the mouse terminal; the
  // bench's colours were set on its own dialogs, so they are set again here.
  Dialogs dialogs(b.screen, keyboard, b.windows, mouse_terminal);
  dialogs.SetYesNoColours(15, 3);
  // Right button: nothing; a move of 5 columns right selects "Nein"; a left click answers.
  mouse_terminal.Mouse(40, 13, false, true).Mouse(40, 13, false, false);
  mouse_terminal.Mouse(45, 13, false, false).Check([&] {
    EXPECT_EQ(RowText(b.screen, 13, 41, 46), " Nein ");
    EXPECT_EQ(AttrAt(b.screen, 42, 13), 0x70);
    EXPECT_EQ(AttrAt(b.screen, 36, 13), 0x3B);
  });
  mouse_terminal.Mouse(45, 13, true, false).Mouse(45, 13, false, false);
  EXPECT_EQ(dialogs.AskYesNo(Cp(" Aktuelle Karte löschen ? ")), Answer::kNo);
}

TEST(AskYesNoTest, WindowGeometryAndButtons) {
  DialogBench b;
  const ScreenSnapshot before = b.screen.SaveAll();
  b.terminal.Check([&] {
    const Screen& s = b.screen;
    EXPECT_EQ(RowText(s, 10, 18, 60), "┌" + Repeat("─", 41) + "┐");
    EXPECT_EQ(RowText(s, 11, 18, 60), "│ Wollen Sie die Datei wirklich löschen ? │");
    EXPECT_EQ(RowText(s, 14, 18, 60), "└" + Repeat("─", 41) + "┘");
    // The buttons keep columns 35 to 46 whatever the question's width: the 26-character question
    // in the other tests puts them there too.
    EXPECT_EQ(RowText(s, 13, 35, 46), " Ja    Nein ");
    EXPECT_EQ(AttrAt(s, 35, 13), 0x70);
    EXPECT_EQ(AttrAt(s, 42, 13), 0x3B);  // hot "N": light cyan on cyan
    EXPECT_EQ(AttrAt(s, 43, 13), 0x3E);  // label "ein": yellow on cyan
    EXPECT_EQ(AttrAt(s, 61, 11), 0x08);  // shadow
  }).Key(27);
  EXPECT_EQ(b.dialogs.AskYesNo(Cp(" Wollen Sie die Datei wirklich löschen ? ")), Answer::kNo);
  EXPECT_EQ(b.screen.SaveAll(), before);
}

// Monochrome: the hot letters white (15), the rest of a label in the window's own foreground.
TEST(AskYesNoTest, MonochromeButtons) {
  DialogBench b(kMonochromeMode);
  b.dialogs.SetYesNoColours(7, 0);
  // Right moves the selection to "Nein" first, because a selected button is 0x70 throughout and
  // would hide the separate colour of the hot letter in "Ja".
  b.terminal.Scan(77).Check([&] {
    const Screen& s = b.screen;
    EXPECT_EQ(RowText(s, 13, 35, 46), " Ja    Nein ");
    EXPECT_EQ(AttrAt(s, 36, 13), 0x0F);  // "J", no longer selected
    EXPECT_EQ(AttrAt(s, 37, 13), 0x07);  // "a"
    EXPECT_EQ(AttrAt(s, 42, 13), 0x70);  // "Nein" selected
  }).Key(13);
  EXPECT_EQ(b.dialogs.AskYesNo(Cp(" Aktuelle Karte löschen ? ")), Answer::kNo);
}

}  // namespace
}  // namespace bukiva::test
