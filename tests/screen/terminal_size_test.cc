// The page on terminals of other heights: 24 rows show page rows 2-25, smaller ones a notice.
#include <gtest/gtest.h>

#include "text/cp437.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/screen_text.hh"

namespace bukiva::test {
namespace {

const std::string kMenuBar =
    "  DATEI   KARTEIKARTE   SUCHFUNKTIONEN   MARKIEREN   AUSDRUCKEN   SETUP   ENDE  ";

class TerminalSizeTest : public AppTest {
 protected:
  explicit TerminalSizeTest(bool mouse = false) : AppTest(kColourMode, mouse) {}
  void OpenOne() {
    MakeCatalogue("B.BIB", {Card("Fontane, Theodor", "Effi Briest")});
    MakeProfile("B.BIB", 0);
  }
};

TEST_F(TerminalSizeTest, TwentyFourRowsShowPageRowsTwoToTwentyFive) {
  OpenOne();
  terminal.SetSize(80, 24);
  terminal.Check([&] {
    for (int row = 1; row <= 24; ++row) {
      EXPECT_EQ(terminal.ShownRow(row), RowText(app.screen, row + 1)) << "terminal row " << row;
    }
    EXPECT_EQ(terminal.ShownRow(1), Repeat("▒", 80));
    EXPECT_TRUE(terminal.ShownRow(3).starts_with("▒│ Autor......: Fontane, Theodor"));
    EXPECT_EQ(terminal.ShownRow(23), kMenuBar);
    EXPECT_EQ(terminal.ShownRow(24).substr(0, 16), "Dateioperationen");
    EXPECT_EQ(terminal.ShownRow(25), "");
  });
  // A pull-down and a question work there as on 25 rows.
  terminal.Key(13).Check([&] {
    EXPECT_TRUE(ScreenContains(app.screen, "Laden           F3"));
    EXPECT_EQ(terminal.ShownRow(23), RowText(app.screen, 24));
  });
  terminal.Key(27).Text("E").Check([&] {
    EXPECT_NE(terminal.ShownRow(10).find("Wollen Sie \"BUKIVA\" beenden ?"), std::string::npos);
  });
  terminal.Text("N");
  EXPECT_FALSE(RunUntilScriptEnds());
}

TEST_F(TerminalSizeTest, TwentyFiveRowsAndMoreShowTheWholePage) {
  OpenOne();
  for (int rows : {25, 50}) {
    terminal.SetSize(120, rows);
    terminal.Check([&, rows] {
      EXPECT_EQ(terminal.ShownRow(1), RowText(app.screen, 1)) << rows;
      EXPECT_EQ(terminal.ShownRow(24), kMenuBar) << rows;
      EXPECT_EQ(terminal.ShownRow(26), "") << rows;
    });
    EXPECT_FALSE(RunUntilScriptEnds());
  }
}

TEST_F(TerminalSizeTest, SmallTerminalShowsTheNoticeAndResizeBringsThePageBack) {
  OpenOne();
  terminal.SetSize(70, 20);
  terminal.Check([&] {
    EXPECT_EQ(terminal.ShownRow(1), "BUKIVA braucht 80 x 24 Zeichen, jetzt 70 x 20");
    EXPECT_EQ(terminal.ShownRow(2), "");
    terminal.SetSize(80, 24);
  });
  terminal.Check([&] { EXPECT_EQ(terminal.ShownRow(23), kMenuBar); });
  EXPECT_FALSE(RunUntilScriptEnds());
}

class TerminalSizeMouseTest : public TerminalSizeTest {
 protected:
  TerminalSizeMouseTest() : TerminalSizeTest(true) {}
};

// Mouse reports name terminal cells; on 24 rows they reach the program as page cells, one row
// lower, and the joystick rules work unchanged: moving up from the centre, then a click.
TEST_F(TerminalSizeMouseTest, MouseOnTwentyFourRowsUsesPageRows) {
  OpenOne();
  terminal.SetSize(80, 24);
  terminal.Mouse(40, 12, false, false).Mouse(40, 12, true, false).Mouse(40, 12, false, false);
  terminal.Check([&] { EXPECT_TRUE(ScreenContains(app.screen, "Laden           F3")); });
  EXPECT_FALSE(RunUntilScriptEnds());
  terminal.Mouse(7, 1, false, false);
  const std::optional<InputEvent> report = terminal.WaitEvent(0);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->column, 7);
  EXPECT_EQ(report->row, 2);  // terminal row 1 shows page row 2
}

}  // namespace
}  // namespace bukiva::test
