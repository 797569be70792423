// New, edit, duplicate and delete against the in-memory page and real files.
#include <gtest/gtest.h>

#include "files/catalogue_files.hh"
#include "app/program.hh"
#include "text/cp437.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/screen_text.hh"

namespace bukiva::test {
namespace {

// Tests queue keys and checks on the terminal first, then Dispatch runs the command, which uses
// them up. Results are read back from the files and from the page. Card numbers count from 0, so
// last index 2 means three cards.
class CardCommandsTest : public AppTest {
 protected:
  // Three cards, card 1 marked, opened at the given card.
  void OpenThree(int current) {
    MakeCatalogue("B.BIB", {Card("Fontane, Theodor", "Effi Briest"), Card("Kafka, Franz", "Der Process"),
                            Card("Mann, Thomas", "Buddenbrooks")},
                  {0, 1, 0});
    MakeProfile("B.BIB", current);
    StartUp(app);
  }
  // Read from the file, not from the session, and converted from CP437 so that umlauts compare
  // with the UTF-8 literals.
  std::string Author(int k) { return Utf8FromCp437(ReadCard("B.BIB", k).fields[kAuthor]); }
  std::string Title(int k) { return Utf8FromCp437(ReadCard("B.BIB", k).fields[kTitle]); }
  size_t FileSize(const std::string& name) { return std::filesystem::file_size(dir.Path() / name); }
};

// Esc comes before anything is typed, so no card is appended and the page returns to card 2, which
// was shown before.
TEST_F(CardCommandsTest, NewCardLeftWithEscInAuthorIsDiscarded) {
  OpenThree(2);
  terminal.Key(27);
  Dispatch(app, codes::kNewCard);
  EXPECT_EQ(ReadLastIndex("B.BIB"), 2);
  EXPECT_EQ(app.session.current_card, 2);
  EXPECT_EQ(RowText(app.screen, 4, 17, 28), "Mann, Thomas");
  EXPECT_EQ(app.loop.menu_to_open, 1);
}

// Enter passes over the author and the title is typed. A title alone is enough to keep the card,
// and the author passed over is stored as one blank, not as an empty string.
TEST_F(CardCommandsTest, NewCardWithTitleAndBlankAuthorIsStored) {
  OpenThree(0);
  terminal.Key(13).Text("Der Stechlin").Key(27);
  Dispatch(app, codes::kNewCard);
  ASSERT_EQ(ReadLastIndex("B.BIB"), 3);
  EXPECT_EQ(Title(3), "Der Stechlin");
  EXPECT_EQ(Author(3), " ");
  EXPECT_EQ(app.session.current_card, 3);
  EXPECT_EQ(app.loop.menu_to_open, 2);
  EXPECT_EQ(ReadMark("B.BIB", 3), 0);
  // Cards take 1152 bytes each with nothing before or after them: four cards make 4608 bytes.
  EXPECT_EQ(FileSize("B.BIB"), 4u * 1152);
  EXPECT_EQ(app.screen.Cursor(), CursorShape::Hidden);
}

// The card shown before was marked; the new card is not, and "+" marks it.
TEST_F(CardCommandsTest, NewCardAfterAMarkedCardCanBeMarked) {
  OpenThree(1);
  // Without a set mark to begin with, the later check for 0 would prove nothing.
  ASSERT_EQ(app.session.mark, 1);
  terminal.Text("Fontane, Theodor").Key(13).Text("Der Stechlin").Key(27);
  Dispatch(app, codes::kNewCard);
  ASSERT_EQ(ReadLastIndex("B.BIB"), 3);
  EXPECT_EQ(app.session.mark, 0);
  Dispatch(app, codes::kMarkCard);
  EXPECT_EQ(terminal.Bells(), 0);
  EXPECT_EQ(ReadMark("B.BIB", 3), 1);
  EXPECT_EQ(RowText(app.screen, 4, 3, 3), "*");
}

// Only author and title decide whether a new card is kept; the subtitle typed here does not save
// it.
TEST_F(CardCommandsTest, NewCardWithAuthorAndTitlePassedOverIsDiscarded) {
  OpenThree(0);
  // Autor and Titel passed with Enter, then Untertitel typed, then Esc.
  terminal.Key(13).Key(13).Text("nur Untertitel").Key(27);
  Dispatch(app, codes::kNewCard);
  EXPECT_EQ(ReadLastIndex("B.BIB"), 2);
}

TEST_F(CardCommandsTest, NewCardWithoutCatalogueIsRefusedByTheDispatcher) {
  StartUp(app);
  // The check runs when the script reaches it, while the notice is on the page; the Enter after it
  // dismisses the notice.
  terminal.Check([&] { EXPECT_EQ(RowText(app.screen, 12, 27, 53), "Keine Datei in Bearbeitung."); })
      .Key(13);
  Dispatch(app, codes::kNewCard);
  // A notice that never appeared would leave the check and the Enter unused, and the expectation
  // inside the check would never have run.
  EXPECT_TRUE(terminal.ScriptDone());
}

// Esc discards a new card without author and title, but here it stores what was changed; the
// untouched title stays as it was.
TEST_F(CardCommandsTest, EditLeftWithEscStillWritesTheChangedFields) {
  OpenThree(1);
  // Overwrite mode: "Z" replaces the first letter of the author.
  terminal.Text("Z").Key(27);
  Dispatch(app, codes::kEditCard);
  EXPECT_EQ(Author(1), "Zafka, Franz");
  EXPECT_EQ(Title(1), "Der Process");
  EXPECT_EQ(RowText(app.screen, 4, 17, 28), "Zafka, Franz");
  EXPECT_EQ(app.loop.menu_to_open, 2);
}

// The copy of card 1 lands at index 3 and becomes the current card. The mark is not copied, while
// the source keeps its own.
TEST_F(CardCommandsTest, DuplicateAppendsACopyUnmarked) {
  OpenThree(1);
  Dispatch(app, codes::kDuplicateCard);
  ASSERT_EQ(ReadLastIndex("B.BIB"), 3);
  EXPECT_EQ(Author(3), "Kafka, Franz");
  EXPECT_EQ(ReadMark("B.BIB", 3), 0);
  EXPECT_EQ(ReadMark("B.BIB", 1), 1);
  EXPECT_EQ(app.session.current_card, 3);
  EXPECT_EQ(RowText(app.screen, 4, 3, 3), " ");
}

// Cards 1 and 2 move down to 0 and 1, each with its mark: Kafka's mark goes from index 1 to index
// 0.
TEST_F(CardCommandsTest, DeletingCardZeroMovesTheLaterCardsAndTheirMarks) {
  OpenThree(0);
  terminal.Check([&] {
    EXPECT_EQ(RowText(app.screen, 11, 27, 52), " Aktuelle Karte löschen ? ");
  }).Key('J');
  Dispatch(app, codes::kDeleteCard);
  ASSERT_EQ(ReadLastIndex("B.BIB"), 1);
  EXPECT_EQ(Author(0), "Kafka, Franz");
  EXPECT_EQ(Author(1), "Mann, Thomas");
  // The card file is not shortened. It keeps three slots (3456 bytes), and the one left over at
  // index 2 reads as empty, while the count file alone says that two cards remain.
  EXPECT_EQ(Author(2), "");
  EXPECT_EQ(FileSize("B.BIB"), 3u * 1152);
  EXPECT_EQ(ReadMark("B.BIB", 0), 1);
  EXPECT_EQ(ReadMark("B.BIB", 1), 0);
  EXPECT_EQ(app.session.current_card, 0);
  // Column 3 holds the star, since the card now shown is the marked one.
  EXPECT_EQ(RowText(app.screen, 4, 3, 28), "*Autor......: Kafka, Franz");
  EXPECT_EQ(RowText(app.screen, 25, 77, 80), "    ");
}

TEST_F(CardCommandsTest, DeletingWithAShortMarkFileStillClosesTheGap) {
  OpenThree(0);
  // Replaces the mark file by 128 zero bytes, which also wipes the mark of card 1; so Kafka ends
  // up unmarked here, unlike in the test before.
  dir.WriteFile("B.MAR", std::string(128, '\0'));
  terminal.Key('J');
  Dispatch(app, codes::kDeleteCard);
  ASSERT_EQ(ReadLastIndex("B.BIB"), 1);
  EXPECT_EQ(Author(0), "Kafka, Franz");
  EXPECT_EQ(Author(1), "Mann, Thomas");
  EXPECT_EQ(ReadMark("B.BIB", 0), 0);
}

// Compares the whole card file byte for byte, so even a rewritten slot with other filling would
// show.
TEST_F(CardCommandsTest, DeleteAnsweredNoChangesNothing) {
  OpenThree(2);
  const std::string before = dir.ReadFile("B.BIB");
  terminal.Key('n');
  Dispatch(app, codes::kDeleteCard);
  EXPECT_EQ(dir.ReadFile("B.BIB"), before);
  EXPECT_EQ(ReadLastIndex("B.BIB"), 2);
}

// A single Dispatch covers the question, the notice and the forced new card. During the notice the
// author's area must already be blank, so the deleted card is no longer shown.
TEST_F(CardCommandsTest, DeletingTheOnlyCardLeadsToTheNoticeAndANewCard) {
  MakeCatalogue("B.BIB", {Card("Fontane, Theodor", "Effi Briest")});
  MakeProfile("B.BIB", 0);
  StartUp(app);
  terminal.Key('J').Check([&] {
    EXPECT_EQ(RowText(app.screen, 11, 18, 45), "               A C H T U N G");
    EXPECT_EQ(RowText(app.screen, 4, 17, 32), std::string(16, ' '));
  });
  // This Enter closes the notice; the next one already belongs to the card form and passes over
  // the author.
  terminal.Key(13);
  // The forced new card: the first card of the emptied catalogue.
  terminal.Key(13).Text("Der Stechlin").Key(27);
  Dispatch(app, codes::kDeleteCard);
  ASSERT_EQ(ReadLastIndex("B.BIB"), 0);
  EXPECT_EQ(Title(0), "Der Stechlin");
  EXPECT_TRUE(app.session.CatalogueOpen());
}

TEST_F(CardCommandsTest, AbandonedFirstCardAfterDeletingTheLastClosesTheCatalogue) {
  MakeCatalogue("B.BIB", {Card("Fontane, Theodor", "Effi Briest")});
  MakeProfile("B.BIB", 0);
  StartUp(app);
  // J confirms, Enter closes the notice, Esc leaves the forced card; only then does the message
  // about the empty file appear.
  terminal.Key('J').Key(13).Key(27).Check([&] {
    EXPECT_EQ(RowText(app.screen, 12, 13, 67),
              "In der gewählten Datei befinden sich keine Datensätze !");
  }).Key(13);
  Dispatch(app, codes::kDeleteCard);
  EXPECT_FALSE(app.session.CatalogueOpen());
  // -1 is the last index of a catalogue without cards.
  EXPECT_EQ(ReadLastIndex("B.BIB"), -1);
}

TEST_F(CardCommandsTest, CardLimitRefusesANewCard) {
  OpenThree(0);
  // Only the count file is changed; the card file still holds three cards. Last index 200,000 is
  // refused, while 199,999 in the next test still passes.
  dir.WriteFile("B.TAG", "200000\r\n");
  terminal.Check([&] {
    EXPECT_EQ(RowText(app.screen, 12, 22, 59), "Sollwert von 200.000 Karten erreicht !");
  }).Key(13);
  Dispatch(app, codes::kNewCard);
  EXPECT_EQ(ReadLastIndex("B.BIB"), 200000);
}

// Last index 199,999 is 200,000 cards: one more still fits (the files grow sparse here).
TEST_F(CardCommandsTest, CardLimitStillTakesTheLastCard) {
  OpenThree(0);
  dir.WriteFile("B.TAG", "199999\r\n");
  terminal.Text("Fontane, Theodor").Key(13).Text("Der Stechlin").Key(27);
  Dispatch(app, codes::kNewCard);
  EXPECT_EQ(ReadLastIndex("B.BIB"), 200000);
  // At 1152 bytes a card, index 200,000 starts at byte 230,400,000.
  EXPECT_EQ(Title(200000), "Der Stechlin");
  EXPECT_EQ(ReadMark("B.BIB", 200000), 0);
}

// Duplicating and deleting need the count file; without it both only say so.
TEST_F(CardCommandsTest, DuplicateAndDeleteWithTheCountFileGone) {
  OpenThree(1);
  std::filesystem::remove(dir.Path() / "B.TAG");
  const std::string cards_before = dir.ReadFile("B.BIB");
  terminal.Check([&] { EXPECT_TRUE(ScreenContains(app.screen, "Datei konnte nicht gefunden werden.")); })
      .Key(13);
  Dispatch(app, codes::kDuplicateCard);
  // Deleting asks first and finds the count file gone only after the yes, so this script needs a J
  // before the notice.
  terminal.Key('J')
      .Check([&] {
        EXPECT_TRUE(ScreenContains(app.screen, "Datei konnte nicht gefunden werden."));
        EXPECT_EQ(RowText(app.screen, 25, 77, 80), "    ");
        // Attribute 7 on all four cells.
        EXPECT_EQ(AttrRow(app.screen, 25, 77, 80), "7*4");
      })
      .Key(13);
  Dispatch(app, codes::kDeleteCard);
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(dir.ReadFile("B.BIB"), cards_before);
  // Neither command may create the count file anew.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "B.TAG"));
}

}  // namespace
}  // namespace bukiva::test
