/*
 * Checks which texts a fatal error number selects and how the box carrying them is drawn, closed
 * and cleaned up. The box waits for input itself, so the script must be queued on the
 * MemoryTerminal first: usually a Check callback that inspects the screen while the box is up,
 * then the key or button that closes it. After ShowFatalErrorBox returns, the FatalBox tests
 * compare the cells with the snapshot from SetUp.
 */
#include "screen/fatal_error_box.hh"

#include <gtest/gtest.h>

#include "text/cp437.hh"
#include "screen/memory_terminal.hh"
#include "tests/support/screen_text.hh"

namespace bukiva {
namespace {

TEST(FatalTexts, HeadingsByRange) {
  // Each range is tried at its edges, such as 99 and 100, where an off-by-one would show; 1000 has
  // a heading of its own.
  const std::pair<int, const char*> cases[] = {
      {2, "Dos-Fehler aufgetreten !"},
      {99, "Dos-Fehler aufgetreten !"},
      {100, "Fehler bei Dateibearbeitung !"},
      {149, "Fehler bei Dateibearbeitung !"},
      {150, "Kritischer Fehler aufgetreten !"},
      {199, "Kritischer Fehler aufgetreten !"},
      {200, "Laufzeitfehler aufgetreten !"},
      {249, "Laufzeitfehler aufgetreten !"},
      {1000, "SAA-Toolbox-Fehler in WinAktivieren (Datei: windows.cc)."},
  };
  for (const auto& [code, heading] : cases) EXPECT_EQ(FatalHeading(code), heading) << code;
}

TEST(FatalTexts, Descriptions) {
  const std::pair<int, const char*> cases[] = {
      {0, "Kein Fehler aufgetreten."},
      {6, "Handle ungültig."},
      {18, "Keine weiteren Dateieinträge."},
      {106, "Ungültiges numerisches Format."},
      {155, "Ungültiger Disketten-Parameterblock (DPB)."},
      {162, "Hardware-Fehler."},
      {203, "Heap-Überlauf."},
      {205, "Fließkomma-Überlauf."},
      {1000, "Heap-Überlauf."},
      {1009, "Doppelte Fenster-ID."},
      {7, "Fehlernummer ist nicht bekannt!"},
      {208, "Fehlernummer ist nicht bekannt!"},
  };
  // Descriptions are held in code page 437, one byte per character, so the UTF-8 table text goes
  // through Cp before the comparison.
  for (const auto& [code, text] : cases) EXPECT_EQ(FatalDescription(code), Cp(text)) << code;
}

struct FatalBox : ::testing::Test {
  Screen screen;
  MemoryTerminal terminal;
  Keyboard keyboard{terminal};
  ScreenSnapshot before;

  void SetUp() override {
    for (int row = 1; row <= kScreenRows; ++row) screen.WriteAt(1, row, 2, 0, std::string(80, '.'));
    // Hidden beforehand, so the normal cursor found after the box closes must have been set by the
    // box.
    screen.CursorHide();
    before = screen.SaveAll();
  }
};

TEST_F(FatalBox, FileErrorLayout) {
  // Heading 29 characters, description 30 + 10: the box is 46 wide, columns 18-63, rows 6-18.
  bool checked = false;
  // These expectations run only when the box asks for input; checked proves that they ran at all.
  terminal.Check([&] {
    checked = true;
    const Screen& s = screen;
    EXPECT_EQ(s.Cursor(), CursorShape::Hidden);
    EXPECT_EQ(
        RowText(s, 6, 17, 64), "." + std::string("┌") + [] {
          std::string line;
          for (int i = 0; i < 44; ++i) line += "─";
          return line;
        }() + "┐.");
    EXPECT_EQ(RowText(s, 8, 18, 50), "│  Fehler bei Dateibearbeitung ! ");
    EXPECT_EQ(RowText(s, 10, 21, 39), "Adresse : unbekannt");
    EXPECT_EQ(RowText(s, 11, 21, 35), "Nummer  :   106");
    EXPECT_EQ(RowText(s, 12, 21, 60), "Art     : Ungültiges numerisches Format.");
    EXPECT_EQ(RowText(s, 14, 21, 49), "Programmbearbeitung beendet !");
    EXPECT_EQ(RowText(s, 16, 18, 20), "├──");
    EXPECT_EQ(RowText(s, 16, 62, 63), "─┤");
    EXPECT_EQ(RowText(s, 17, 21, 31), "<─┘=Eingabe");
    // One dot, three box cells, the 11 characters of the button, 32 box cells and one dot: 48
    // cells for columns 17 to 64.
    EXPECT_EQ(AttrRow(s, 17, 17, 64), "2*1 79*3 31*11 79*32 2*1");
    EXPECT_EQ(RowText(s, 18, 18, 18), "└");
    EXPECT_EQ(RowText(s, 19, 18, 63), std::string(46, '.'));
    EXPECT_EQ(AttrAt(s, 40, 13), 79);
  });
  // The x must not close the box; if it did, Enter would be left over and ScriptDone would fail.
  terminal.Text("x").Key(keys::kEnter);
  ShowFatalErrorBox(screen, keyboard, 106);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(screen.Cells(), before);
  EXPECT_EQ(screen.Cursor(), CursorShape::Normal);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 24);
}

TEST_F(FatalBox, EscOrRightButtonClosesAndWidthIsCapped) {
  const std::string heading(90, 'H');
  terminal.Check([&] {
    EXPECT_EQ(RowText(screen, 6, 1, 2), ".┌");  // 78 wide, columns 2-79
    EXPECT_EQ(RowText(screen, 6, 79, 80), "┐.");
  });
  terminal.Key(keys::kEsc);
  ShowFatalErrorBox(screen, keyboard, 2, heading);
  EXPECT_EQ(screen.Cells(), before);
}

TEST_F(FatalBox, MouseButtonsCountAsKeys) {
  MemoryTerminal mouse_terminal(true);
  Keyboard mouse_keyboard(mouse_terminal);
  // The release queued after each press means the second round starts with both buttons up.
  for (bool left : {true, false}) {
    mouse_terminal.Mouse(40, 13, left, !left).Mouse(40, 13, false, false);
    ShowFatalErrorBox(screen, mouse_keyboard, 2);
    EXPECT_EQ(screen.Cells(), before);
  }
}

TEST(FatalBoxMonochrome, UsesInverseAttribute) {
  Screen screen(kMonochromeMode);
  MemoryTerminal terminal;
  Keyboard keyboard(terminal);
  terminal.Check([&] {
    // 112 is 7 * 16 + 0, foreground 0 on background 7, where the default screen has 79, or 4 * 16
    // + 15.
    EXPECT_EQ(AttrAt(screen, 40, 7), 112);
    // 24 and 21 + 10 characters: 37 wide from column 22.
    EXPECT_EQ(RowText(screen, 8, 22, 48), "│  Dos-Fehler aufgetreten !");
    EXPECT_EQ(RowText(screen, 12, 35, 55), "Datei nicht gefunden.");
    EXPECT_EQ(RowText(screen, 12, 58, 58), "│");
  });
  terminal.Key(keys::kEnter);
  ShowFatalErrorBox(screen, keyboard, 2);
}

}  // namespace
}  // namespace bukiva
