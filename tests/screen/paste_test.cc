// Pasted text against the whole program: it goes into the field being edited and nowhere else.
#include <gtest/gtest.h>

#include "files/catalogue_files.hh"
#include "app/program.hh"
#include "text/cp437.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/screen_text.hh"

namespace bukiva::test {
namespace {

// Twenty lines of a card's worth, with letters that are menu keys and answers ("K", "l", "J",
// "E") at the start of lines.
const char kCardPaste[] =
    "Kafka, Franz\r\nDer Proceß\r\nRoman\r\nJa\r\nEnde\r\nl\r\nK\r\nJ\r\nE\r\n"
    "Lange Zeile\tmit Tabulator, die nicht mehr in das Feld passt";

class PasteTest : public AppTest {
 protected:
  void OpenTwo() {
    MakeCatalogue("B.BIB",
                  {Card("Fontane, Theodor", "Effi Briest"), Card("Mann, Thomas", "Buddenbrooks")});
    MakeProfile("B.BIB", 0);
    files_before_ = dir.ReadFile("B.BIB") + dir.ReadFile("B.TAG") + dir.ReadFile("B.MAR");
  }
  std::string Files() {
    return dir.ReadFile("B.BIB") + dir.ReadFile("B.TAG") + dir.ReadFile("B.MAR");
  }
  std::string files_before_;
};

TEST_F(PasteTest, MultiLinePasteFillsOnlyTheAuthorFieldWithOneBeep) {
  OpenTwo();
  // The author field takes the first 50 characters, line ends as blanks; the rest is dropped.
  terminal.Text("K").Key(13).Check([&] { EXPECT_EQ(app.screen.CursorRow(), 4); });
  terminal.Paste(kCardPaste).Check([&] {
    EXPECT_EQ(terminal.Bells(), 1);
    EXPECT_EQ(RowText(app.screen, 4, 17, 66), "Kafka, Franz Der Proceß Roman Ja Ende l K J E Lang");
    EXPECT_EQ(RowText(app.screen, 5, 17, 27), "Effi Briest");
    EXPECT_EQ(app.screen.CursorRow(), 4);
    EXPECT_EQ(app.screen.CursorColumn(), 67);  // after the full field: still in it
  });
  terminal.Key(27);
  EXPECT_FALSE(RunUntilScriptEnds());
  EXPECT_EQ(ReadLastIndex("B.BIB"), 1);
  const CardRecord card = ReadCard("B.BIB", 0);
  EXPECT_EQ(Utf8FromCp437(card.fields[kAuthor]),
            "Kafka, Franz Der Proceß Roman Ja Ende l K J E Lang");
  EXPECT_EQ(Utf8FromCp437(card.fields[kTitle]), "Effi Briest");
  EXPECT_EQ(Utf8FromCp437(ReadCard("B.BIB", 1).fields[kAuthor]), "Mann, Thomas");
  EXPECT_FALSE(app.loop.quit);
}

TEST_F(PasteTest, PasteThatFitsGoesInWithoutABeepAndTheEditGoesOn) {
  OpenTwo();
  terminal.Text("K").Key(13).Key(13);  // to the title
  terminal.Paste("Der Stechlin\n").Text("!").Check([&] {
    EXPECT_EQ(terminal.Bells(), 0);
    EXPECT_EQ(RowText(app.screen, 5, 17, 30), "Der Stechlin !");
  });
  terminal.Key(27);
  EXPECT_FALSE(RunUntilScriptEnds());
  EXPECT_EQ(Utf8FromCp437(ReadCard("B.BIB", 0).fields[kTitle]), "Der Stechlin !");
}

TEST_F(PasteTest, PasteAtTheMenuBarDoesNothingButBeepOnce) {
  OpenTwo();
  terminal.Check([&] { EXPECT_EQ(RowText(app.screen, 24, 1, 9), "  DATEI  "); });
  terminal.Paste("E\r\nJ\r\nK\r\n").Paste("\r").Check([&] {
    EXPECT_EQ(terminal.Bells(), 2);
    EXPECT_FALSE(ScreenContains(app.screen, "beenden"));
    EXPECT_EQ(RowText(app.screen, 4, 17, 32), "Fontane, Theodor");
    EXPECT_EQ(RowText(app.screen, 25, 1, 16), "Dateioperationen");
  });
  EXPECT_FALSE(RunUntilScriptEnds());
  EXPECT_FALSE(app.loop.quit);
  EXPECT_EQ(Files(), files_before_);
}

TEST_F(PasteTest, PasteNeverAnswersAQuestion) {
  OpenTwo();
  StartUp(app);
  terminal.Paste("J").Paste("Ja\r\n").Check(
      [&] { EXPECT_TRUE(ScreenContains(app.screen, " Aktuelle Karte löschen ? ")); });
  terminal.Key('n');
  Dispatch(app, "23");
  EXPECT_EQ(terminal.Bells(), 2);
  EXPECT_EQ(Files(), files_before_);
}

}  // namespace
}  // namespace bukiva::test
