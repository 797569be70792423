// The five searches: prompt, order of the hits, the highlight, the WEITERSUCHEN / ABBRECHEN
// line and the messages.
#include "commands/search.hh"

#include <gtest/gtest.h>

#include "app/program.hh"
#include "text/cp437.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/screen_text.hh"

namespace bukiva::test {
namespace {

constexpr uint8_t kHighlight = 0x0F;  // white on black
// AttrRow gives attributes in decimal as value*count, so this one reads 112 there and kHighlight
// 15.
constexpr uint8_t kCardText = 0x70;   // black on light grey

// Fixture for searches run through Dispatch. A test opens the catalogue, queues the typed term,
// the checks and the answers, and then dispatches the search code; the queued steps run while the
// search waits for input. What follows Dispatch sees the state after the search has ended.
class SearchTest : public AppTest {
 protected:
  explicit SearchTest(int video_mode = kColourMode) : AppTest(video_mode) {}

  // Fontane at cards 1 and 3; the title word Mond in card 0's subtitle and in both title
  // fields of card 2.
  void Open(int current = 0) {
    CardRecord c0 = Card("Kafka, Franz", "Der Process");
    c0.fields[kSubtitle] = "Roman vom Mond";
    CardRecord c2 = Card("Storm, Theodor", "Mond und Meer");
    c2.fields[kSubtitle] = "Mondnacht";
    c2.fields[kSubject] = "KUNST";
    MakeCatalogue("B.BIB", {c0, Card("Fontane, Theodor", "Effi Briest"), c2,
                            Card("Fontane, Theodor", "Der Stechlin")});
    // The profile names the catalogue and the card to show, so it must be written before StartUp;
    // without one, StartUp leaves no catalogue open.
    MakeProfile("B.BIB", current);
    StartUp(app);
  }
  // Checks the bar as well, so it fits only while a hit is waiting for an answer. The byte length
  // of text serves as its width in columns, so text must be ASCII: "Mondnacht" at 17 reads columns
  // 17 to 25.
  void ExpectHit(int card, int column, int row, const std::string& text) {
    EXPECT_EQ(app.session.current_card, card);
    EXPECT_EQ(RowText(app.screen, row, column, column + static_cast<int>(text.size()) - 1), text);
    EXPECT_EQ(AttrAt(app.screen, column, row), kHighlight) << "column " << column;
    EXPECT_EQ(RowText(app.screen, 25),
              std::string(25, ' ') + " WEITERSUCHEN      ABBRECHEN" + std::string(27, ' '));
  }
};

TEST_F(SearchTest, PromptBoxLayout) {
  Open();
  const ScreenSnapshot before = app.screen.SaveAll();
  terminal.Check([&] {
    EXPECT_EQ(RowText(app.screen, 10, 20, 61), "┌────────────────────────────────────────┐");
    EXPECT_EQ(RowText(app.screen, 11, 34, 45), "Suchbegriff:");
    EXPECT_EQ(AttrAt(app.screen, 34, 11), 0x70);
    EXPECT_EQ(app.screen.CursorColumn(), 22);
    EXPECT_EQ(app.screen.CursorRow(), 13);
    EXPECT_NE(app.screen.Cursor(), CursorShape::Hidden);
  });
  terminal.Key(27);
  Dispatch(app, codes::kSearchAuthor);
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(app.screen.Cursor(), CursorShape::Hidden);
  EXPECT_TRUE(app.screen.SaveAll() == before);
  // Esc at the prompt sends the user back to a menu: the loop is asked to open number 3.
  EXPECT_EQ(app.loop.menu_to_open, 3);
}

// The search starts at the first card, not at the current one: with card 2 open, the first hit is
// card 1.
TEST_F(SearchTest, TwoHitsThenTheEndMessageWithTheLastHitCurrent) {
  Open(2);
  const std::string status_row = RowText(app.screen, 25);
  terminal.Text("Fontane").Key(13).Check([&] {
    ExpectHit(1, 17, 4, "Fontane, Theodor");
    EXPECT_EQ(AttrAt(app.screen, 17, 5), kCardText);
    // WEITERSUCHEN is selected with a blank on each side, columns 26 to 39, which makes 14 cells.
    // Five plain cells follow, then the hot A of ABBRECHEN in column 45 with attribute 11.
    EXPECT_EQ(AttrRow(app.screen, 25, 26, 46), "112*14 15*5 11*1 15*1");
  });
  terminal.Key('w').Check([&] { ExpectHit(3, 17, 4, "Fontane, Theodor"); });
  terminal.Key(13).Check(
      [&] { EXPECT_TRUE(ScreenContains(app.screen, "Keine Karte (mehr) gefunden!")); });
  terminal.Key(13);
  Dispatch(app, codes::kSearchAuthor);
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(app.session.current_card, 3);
  EXPECT_EQ(RowText(app.screen, 5, 17, 28), "Der Stechlin");
  // The highlight stays until the next display of a card; row 25 is back.
  EXPECT_EQ(AttrAt(app.screen, 17, 4), kHighlight);
  EXPECT_EQ(RowText(app.screen, 25), status_row);
}

TEST_F(SearchTest, CancelAtTheFirstHitEndsWithoutMessage) {
  Open(3);
  // Esc and other keys do nothing in the bar; Right selects ABBRECHEN.
  terminal.Text("Fontane").Key(13).Key(27).Text("x").Scan(77).Check(
      [&] { EXPECT_EQ(AttrRow(app.screen, 25, 26, 55), "15*1 11*1 15*16 112*11 15*1"); });
  terminal.Key(13);
  Dispatch(app, codes::kSearchAuthor);
  // An end message would have waited for one more key, and none is queued.
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(app.session.current_card, 1);
  EXPECT_EQ(AttrAt(app.screen, 17, 4), kHighlight);
}

// Hits go field by field, so card 2 comes up twice, each time with only the field found
// highlighted. In "Roman vom Mond" the match begins at column 27, yet column 17 is lit: the
// highlight starts with the field, not with the match.
TEST_F(SearchTest, TitleKindPresentsTitelThenUntertitelOfTheSameCard) {
  Open();
  terminal.Text("Mond").Key(13).Check([&] { ExpectHit(0, 17, 6, "Roman vom Mond"); });
  terminal.Key('W').Check([&] {
    ExpectHit(2, 17, 5, "Mond und Meer");
    EXPECT_EQ(AttrAt(app.screen, 17, 6), kCardText);
  });
  terminal.Key('W').Check([&] { ExpectHit(2, 17, 6, "Mondnacht"); });
  terminal.Scan(75).Scan(75).Key('a');  // Left twice comes back to WEITERSUCHEN; A cancels
  Dispatch(app, codes::kSearchTitle);
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(app.session.current_card, 2);
}

TEST_F(SearchTest, CaseCountsAndAMissReportsWithoutMovingTheCard) {
  Open(1);
  terminal.Text("Kunst").Key(13).Check(
      [&] { EXPECT_TRUE(ScreenContains(app.screen, "Keine Karte (mehr) gefunden!")); });
  terminal.Key(13);
  Dispatch(app, codes::kSearchSubject);
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(app.session.current_card, 1);
}

TEST_F(SearchTest, EnterAloneSearchesForTheBlank) {
  Open();
  // Every author holds a blank: the first card is the first hit.
  terminal.Key(13).Check([&] { ExpectHit(0, 17, 4, "Kafka, Franz"); }).Key('A');
  Dispatch(app, codes::kSearchAuthor);
  EXPECT_TRUE(terminal.ScriptDone());
}

// Both terms match in the middle of a field, and again the highlight is expected from the field's
// first column.
TEST_F(SearchTest, FieldPositionsOfIsbnAndBorrower) {
  CardRecord card = Card("Mann, Thomas", "Buddenbrooks");
  card.fields[kIsbn] = "3-10-048181-4";
  card.fields[kBorrowedFrom] = "Gisela";
  MakeCatalogue("B.BIB", {card});
  MakeProfile("B.BIB", 0);
  StartUp(app);
  terminal.Text("048").Key(13).Check([&] { ExpectHit(0, 17, 12, "3-10-048181-4"); }).Key('A');
  Dispatch(app, codes::kSearchIsbn);
  terminal.Text("sela").Key(13).Check([&] { ExpectHit(0, 60, 13, "Gisela"); }).Key('A');
  Dispatch(app, codes::kSearchBorrower);
  EXPECT_TRUE(terminal.ScriptDone());
}

TEST_F(SearchTest, WithoutCatalogueOnlyTheMessage) {
  StartUp(app);
  terminal.Check([&] { EXPECT_TRUE(ScreenContains(app.screen, "Keine Datei in Bearbeitung.")); })
      .Key(13);
  Dispatch(app, codes::kSearchAuthor);
  EXPECT_TRUE(terminal.ScriptDone());
}

class MonochromeSearchTest : public SearchTest {
 protected:
  MonochromeSearchTest() : SearchTest(kMonochromeMode) {}
};

TEST_F(MonochromeSearchTest, HotLettersInDarkGrey) {
  StartUp(app);
  terminal.Check([&] {
    // Column 45 is the hot A of the entry not selected; column 26 is the blank that opens the
    // selected one.
    EXPECT_EQ(AttrAt(app.screen, 45, 25), 0x08);
    EXPECT_EQ(AttrAt(app.screen, 26, 25), 0x70);
  });
  terminal.Key('A');
  EXPECT_EQ(AskContinue(app), kCancel);
}

// Derives from AppTest directly because the SearchTest constructor passes on only the video mode,
// not the mouse switch.
class MouseSearchTest : public AppTest {
 protected:
  MouseSearchTest() : AppTest(kColourMode, /*mouse=*/true) {}
};

// A move right selects ABBRECHEN, a move left WEITERSUCHEN again; the left button answers.
TEST_F(MouseSearchTest, MovesChooseAndTheLeftButtonAnswers) {
  StartUp(app);
  terminal.Mouse(40, 12, false, false)  // the first report only sets the centre
      .Mouse(46, 12, false, false)
      .Check([&] { EXPECT_EQ(AttrAt(app.screen, 45, 25), 0x70); })
      .Mouse(40, 12, false, false)
      .Check([&] { EXPECT_EQ(AttrAt(app.screen, 27, 25), 0x70); })
      .Mouse(40, 12, true, false)
      .Mouse(40, 12, false, false);
  EXPECT_EQ(AskContinue(app), kContinue);
  // The mouse centre outlives the first AskContinue: this report at column 46 already counts as a
  // move right from 40. If it merely set a new centre, the click would answer WEITERSUCHEN and the
  // result would be kContinue.
  terminal.Mouse(46, 12, false, false).Mouse(46, 12, true, false).Mouse(46, 12, false, false);
  EXPECT_EQ(AskContinue(app), kCancel);
  EXPECT_TRUE(terminal.ScriptDone());
}

}  // namespace
}  // namespace bukiva::test
