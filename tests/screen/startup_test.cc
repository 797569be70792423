// The program's start and end against the in-memory page.
#include <gtest/gtest.h>

#include "text/cp437.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/screen_text.hh"

namespace bukiva::test {
namespace {

// Runs the whole program against a scripted terminal and compares the drawn page, the session and
// the files it leaves. A test first writes the catalogue and profile files it needs, then queues
// keys and checks on the terminal, and last calls RunUntilScriptEnds, which works through that
// queue. A queued check therefore sees the page as the keys before it left it. False from the run
// means the program was still going when the script ran out; true means it ended by itself.
class StartupTest : public AppTest {};

TEST_F(StartupTest, FirstStartWithoutProfileDrawsTheZonesInDefaultColours) {
  terminal.Check([&] {
    const Screen& s = app.screen;
    // Twelve characters of title and 68 blanks fill the 80 columns, so nothing else may stand in
    // row 1.
    EXPECT_EQ(RowText(s, 1), "  BUKIVA 1.0" + std::string(68, ' '));
    // AttrAt takes the column before the row, while RowText takes the row first and then the first
    // and last column.
    EXPECT_EQ(AttrAt(s, 1, 1), 0x70);
    EXPECT_EQ(AttrAt(s, 80, 1), 0x70);
    EXPECT_EQ(RowText(s, 2), Repeat("▒", 80));
    EXPECT_EQ(AttrAt(s, 40, 2), 0x03);
    EXPECT_EQ(RowText(s, 3, 1, 2), "▒┌");
    EXPECT_EQ(RowText(s, 4), "▒│ Autor......:" + std::string(63, ' ') + "│▒");
    EXPECT_EQ(RowText(s, 12, 41, 60), " │ Standort......:  ");
    EXPECT_EQ(AttrAt(s, 17, 4), 0x70);
    EXPECT_EQ(RowText(s, 21), Repeat("▒", 80));
    EXPECT_EQ(RowText(s, 23), Repeat("─", 80));
    EXPECT_EQ(AttrAt(s, 1, 23), 0x07);
    EXPECT_EQ(RowText(s, 24, 1, 22), "  DATEI   KARTEIKARTE ");
    EXPECT_EQ(RowText(s, 25, 1, 16), "Dateioperationen");
    EXPECT_EQ(AttrAt(s, 1, 25), 0x07);
    EXPECT_EQ(s.Cursor(), CursorShape::Hidden);
  });
  EXPECT_FALSE(RunUntilScriptEnds());
  EXPECT_FALSE(app.session.CatalogueOpen());
  EXPECT_EQ(app.session.colours.menu_foreground, 0);
  EXPECT_EQ(app.session.colours.menu_background, 3);
  EXPECT_EQ(app.session.colours.message_foreground, 15);
  EXPECT_EQ(app.session.colours.message_background, 3);
  EXPECT_EQ(app.session.colours.shadow, 1);
}

class MonochromeStartupTest : public AppTest {
 protected:
  MonochromeStartupTest() : AppTest(kMonochromeMode) {}
};

// Pattern light grey on black and the hot letters white; on colour: cyan and light cyan.
TEST_F(MonochromeStartupTest, PatternAndHotLettersInGreyAndWhite) {
  terminal.Check([&] {
    const Screen& s = app.screen;
    EXPECT_EQ(RowText(s, 2), Repeat("▒", 80));
    EXPECT_EQ(AttrRow(s, 2), "7*80");
    EXPECT_EQ(AttrAt(s, 1, 22), 0x07);
    // DATEI is selected; KARTEIKARTE shows the plain bar colours.
    EXPECT_EQ(RowText(s, 24, 11, 11), "K");
    // K stands in column 11, after two blanks, the five letters of DATEI and three blanks; column
    // 12 shows that the brighter attribute does not run on into the next letter.
    EXPECT_EQ(AttrAt(s, 11, 24), 0x0F);
    EXPECT_EQ(AttrAt(s, 12, 24), 0x07);
  });
  EXPECT_FALSE(RunUntilScriptEnds());
}

TEST_F(StartupTest, ColourHotLettersAreLightCyan) {
  terminal.Check([&] {
    EXPECT_EQ(RowText(app.screen, 24, 11, 11), "K");
    EXPECT_EQ(AttrAt(app.screen, 11, 24), 0x0B);
  });
  EXPECT_FALSE(RunUntilScriptEnds());
}

TEST_F(StartupTest, QuitWritesTheProfileAndTheFarewell) {
  terminal.Text("E").Check([&] {
    EXPECT_EQ(RowText(app.screen, 11, 23, 55), "│ Wollen Sie \"BUKIVA\" beenden ? │");
  });
  // Queued after the check, so the question is still open when the page is compared; Enter then
  // accepts it and the program ends.
  terminal.Key(13);
  EXPECT_TRUE(RunUntilScriptEnds());
  // With no catalogue opened the work file stays empty, and the colours are the defaults the
  // first-start test expects.
  EXPECT_EQ(dir.ReadFile("BUKIVA.PRO"),
            "BUKIVA 1.0   Profildatei\r\n.WORKFILE:\r\n.KARTE   :0\r\n.MENUFORE:0\r\n"
            ".MENUBACK:3\r\n.MSGWFORE:15\r\n.MSGWBACK:3\r\n.SCHATTEN:1\r\n");
  EXPECT_EQ(RowText(app.screen, 23, 57, 79), "bis zum nächsten Mal...");
  EXPECT_EQ(RowText(app.screen, 12), std::string(80, ' '));
  EXPECT_EQ(app.screen.CursorRow(), 24);
}

TEST_F(StartupTest, NoToTheQuitQuestionReturnsToTheBarWithEndeSelected) {
  terminal.Text("E").Text("N").Check([&] {
    EXPECT_EQ(RowText(app.screen, 24, 74, 79), " ENDE ");
    EXPECT_EQ(AttrAt(app.screen, 75, 24), 0x70);
  });
  EXPECT_FALSE(RunUntilScriptEnds());
  EXPECT_FALSE(app.loop.quit);
  // ENDE is the seventh name on the bar, counted from 1.
  EXPECT_EQ(app.loop.menu_to_open, 7);
}

TEST_F(StartupTest, ProfileNamingACatalogueWithoutCountFileReportsAndCloses) {
  MakeCatalogue("BOOKS.BIB", {Card("Fontane, Theodor", "Effi Briest")});
  // Has to follow MakeCatalogue, which writes all three files, the TAG file among them.
  std::filesystem::remove(dir.Path() / "BOOKS.TAG");
  MakeProfile("BOOKS.BIB", 0);
  terminal.Check([&] {
    EXPECT_EQ(RowText(app.screen, 12, 7, 73),
              "│ TAG-Datei falsch oder fehlerhaft. Keine Datei mehr im Speicher. │");
    EXPECT_EQ(RowText(app.screen, 1, 3, 12), "BUKIVA 1.0");
  });
  terminal.Key(13).Check([&] {
    EXPECT_EQ(RowText(app.screen, 4, 17, 30), std::string(14, ' '));
  });
  EXPECT_FALSE(RunUntilScriptEnds());
  EXPECT_FALSE(app.session.CatalogueOpen());
}

TEST_F(StartupTest, ProfileCatalogueShowsItsCurrentCardWithMark) {
  MakeCatalogue("BOOKS.BIB", {Card("Fontane, Theodor", "Effi Briest"), Card("Kafka, Franz", "Der Process")},
                {0, 1});
  MakeProfile("BOOKS.BIB", 1);
  terminal.Check([&] {
    // Card 1 is the second, as cards count from 0, and its mark value 1 puts the star into column
    // 3, which is blank on the start page without a catalogue.
    EXPECT_EQ(RowText(app.screen, 4, 3, 30), "*Autor......: Kafka, Franz  ");
    EXPECT_EQ(RowText(app.screen, 5, 17, 28), "Der Process ");
    EXPECT_EQ(AttrAt(app.screen, 17, 4), 0x70);
  });
  EXPECT_FALSE(RunUntilScriptEnds());
}

TEST_F(StartupTest, NegativeCardInADamagedProfileStartsAtTheFirstCard) {
  MakeCatalogue("BOOKS.BIB", {Card("Fontane, Theodor")});
  dir.WriteFile("BUKIVA.PRO", "BUKIVA 1.0   Profildatei\r\n.WORKFILE:BOOKS.BIB\r\n.KARTE   :-7\r\n"
                              ".MENUFORE:0\r\n.MENUBACK:3\r\n.MSGWFORE:15\r\n.MSGWBACK:3\r\n"
                              ".SCHATTEN:1\r\n");
  terminal.Check([&] { EXPECT_EQ(RowText(app.screen, 4, 17, 32), "Fontane, Theodor"); });
  EXPECT_FALSE(RunUntilScriptEnds());
  // The one card has index 0, so -7 must neither survive as the current card nor keep the
  // catalogue from opening.
  EXPECT_EQ(app.session.current_card, 0);
}

}  // namespace
}  // namespace bukiva::test
