// The commands of MARKIEREN: single marks, marking by word, unmarking all, paging from mark to
// mark, and the export of the marked cards.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/catalogue_files.hh"
#include "app/program.hh"
#include "text/cp437.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/screen_text.hh"

namespace bukiva::test {
namespace {

// Drives the marking commands through Dispatch on a small catalogue and then compares the mark
// file, the card on screen, the session and the menu to open next. Commands that ask something
// read their answers while Dispatch runs, so keys and expected messages are queued before the
// call. Marks are kept beside the cards in a file of equal-sized records, one for each card, with
// the mark in the first byte and zeros after it. This helper builds such bytes for comparison. The
// export tests at the end reuse the same catalogue and compare whole card slots.
std::string MarkRecords(const std::vector<int>& marks) {
  std::string bytes;
  for (int m : marks) {
    std::string record(kMarkRecordBytes, '\0');
    record[0] = static_cast<char>(m);
    bytes += record;
  }
  return bytes;
}

class MarkingTest : public AppTest {
 protected:
  // Four cards; the word Mond in card 1's subtitle only and in card 2's title.
  void Open(int current, const std::vector<int>& marks = {}) {
    CardRecord c1 = Card("Fontane, Theodor", "Effi Briest");
    // The same word in another field shows whether a search by title looks beyond the title.
    c1.fields[kSubtitle] = "Mond";
    CardRecord c3 = Card("Storm, Theodor", "Der Schimmelreiter");
    c3.fields[kSubject] = "Novelle";
    MakeCatalogue(
        "B.BIB",
        {Card("Kafka, Franz", "Der Process"), c1, Card("Mann, Thomas", "Mond und Meer"), c3},
        marks);
    // The profile names the catalogue and the card to show. StartUp opens both from it, so it has
    // to be written first.
    MakeProfile("B.BIB", current);
    StartUp(app);
  }
  // Reads the marks back from disk, not from the session. The stored number is the index of the
  // last card, 3 for four cards, so the loop includes it. For an empty catalogue it is -1 and the
  // result is empty.
  std::vector<int> Marks() {
    std::vector<int> marks;
    for (int32_t k = 0; k <= ReadLastIndex("B.BIB"); ++k) marks.push_back(ReadMark("B.BIB", k));
    return marks;
  }
  // The cell in front of the card's first line, a star when the card is marked and a blank when
  // not.
  std::string MarkCell() { return RowText(app.screen, 4, 3, 3); }
  // A message box is waiting with the text; confirm it.
  void ExpectMessage(const std::string& text) {
    // The text is captured by value because the check runs later, inside Dispatch, when the
    // caller's string may be gone.
    terminal.Check([this, text] { EXPECT_TRUE(ScreenContains(app.screen, text)) << text; }).Key(13);
  }
};

TEST_F(MarkingTest, MarkAndUnmarkTheCurrentCardAndBeepOnRepeat) {
  Open(1);
  Dispatch(app, codes::kMarkCardKey);
  EXPECT_EQ(Marks(), (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(MarkCell(), "*");
  EXPECT_EQ(app.loop.menu_to_open, 1);  // the hot key keeps the menu
  // The card is marked already, so the command beeps. Chosen by its menu code it also sets menu 4
  // to open again, which the hot key did not.
  Dispatch(app, codes::kMarkCard);
  EXPECT_EQ(terminal.Bells(), 1);
  EXPECT_EQ(app.loop.menu_to_open, 4);
  Dispatch(app, codes::kUnmarkCard);
  EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(MarkCell(), " ");
  Dispatch(app, codes::kUnmarkCardKey);
  // The bell count runs on through the test, so 2 means one more beep for this command.
  EXPECT_EQ(terminal.Bells(), 2);
  EXPECT_EQ(app.session.mark, 0);
}

TEST_F(MarkingTest, UnmarkWithTheMarkFileGoneOnlyBeeps) {
  Open(2);
  // Removed after the start, so the program meets the loss when it comes to unmark.
  std::filesystem::remove(dir.Path() / "B.MAR");
  Dispatch(app, codes::kUnmarkCard);
  EXPECT_EQ(terminal.Bells(), 1);
  // Unmarking must not bring the file back with records in it.
  EXPECT_EQ(dir.ReadFile("B.MAR"), "");
}

TEST_F(MarkingTest, MarkingByWordTwiceMarksTheUnionAndKeepsOldMarks) {
  // Card 0 is marked beforehand and matches neither word, so its mark shows that a search adds
  // marks and takes none away.
  Open(3, {1, 0, 0, 0});
  terminal.Text("Mond").Key(13);
  Dispatch(app, codes::kMarkByTitle);  // Titel only: card 1 has Mond in its subtitle
  EXPECT_EQ(Marks(), (std::vector<int>{1, 0, 1, 0}));
  terminal.Text("Storm").Key(13);
  Dispatch(app, codes::kMarkByAuthor);
  EXPECT_EQ(Marks(), (std::vector<int>{1, 0, 1, 1}));
  EXPECT_EQ(MarkCell(), "*");  // the current card is shown again
  EXPECT_EQ(app.loop.menu_to_open, 4);
  terminal.Text("novelle").Key(13);  // case counts: nothing more
  Dispatch(app, codes::kMarkBySubject);
  EXPECT_EQ(Marks(), (std::vector<int>{1, 0, 1, 1}));
}

TEST_F(MarkingTest, MarkingByWordLeftWithEscChangesNothing) {
  Open(0);
  terminal.Key(27);
  Dispatch(app, codes::kMarkByBorrower);
  // Esc was read by the question for the word, and nothing else asked for a key.
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(MarkingTest, NextAndPreviousMarkedWithTheirEndMessages) {
  Open(0, {1, 0, 1, 0});
  // Starts behind the current card and passes over card 1, which has no mark.
  Dispatch(app, codes::kNextMarked);
  EXPECT_EQ(app.session.current_card, 2);
  EXPECT_EQ(RowText(app.screen, 4, 3, 20), "*Autor......: Mann");
  ExpectMessage("Keine weitere Karte markiert.");
  Dispatch(app, codes::kNextMarked);
  // When no marked card follows, the message appears and the card stays.
  EXPECT_EQ(app.session.current_card, 2);
  Dispatch(app, codes::kPreviousMarked);
  EXPECT_EQ(app.session.current_card, 0);
  // On the first card there is nothing to search, which has its own message. The next test gets a
  // different one from card 1.
  ExpectMessage("Anfang der Datei erreicht.");
  Dispatch(app, codes::kPreviousMarked);
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(app.loop.menu_to_open, 4);
}

TEST_F(MarkingTest, PreviousMarkedBelowTheFirstMarkFindsNone) {
  // The only mark lies ahead of the current card, so the search runs back to the start without a
  // find.
  Open(1, {0, 0, 1, 0});
  ExpectMessage("Keine Karte gefunden.");
  Dispatch(app, codes::kPreviousMarked);
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(app.session.current_card, 1);
}

TEST_F(MarkingTest, NextAndPreviousWithoutMarkFile) {
  Open(1);
  std::filesystem::remove(dir.Path() / "B.MAR");
  ExpectMessage("Keine Karte markiert.");
  Dispatch(app, codes::kNextMarked);
  ExpectMessage("Keine Karte markiert.");
  Dispatch(app, codes::kPreviousMarked);
  EXPECT_TRUE(terminal.ScriptDone());
}

TEST_F(MarkingTest, PreviousMarkedAcrossManyBlocksOfMarks) {
  // More mark records than one block read holds.
  std::vector<CardRecord> cards(8200);
  std::vector<int> marks(cards.size(), 0);
  // The one mark is near the start and the current card is the last, so the search back has to
  // cross every block between them.
  marks[5] = 1;
  MakeCatalogue("B.BIB", cards, marks);
  MakeProfile("B.BIB", 8199);
  StartUp(app);
  Dispatch(app, codes::kPreviousMarked);
  EXPECT_EQ(app.session.current_card, 5);
  ExpectMessage("Keine weitere Karte markiert.");
  Dispatch(app, codes::kNextMarked);
  EXPECT_EQ(app.session.current_card, 5);
}

TEST_F(MarkingTest, UnmarkAllAsksFirst) {
  Open(2, {1, 0, 1, 1});
  terminal.Check([&] {
    EXPECT_TRUE(
        ScreenContains(app.screen, "Die Funktion entfernt alle Markierungen ! Fortfahren ?"));
  });
  // N declines. Further down Enter alone carries it out, so yes is the answer offered.
  terminal.Text("N");
  Dispatch(app, codes::kUnmarkAll);
  EXPECT_EQ(Marks(), (std::vector<int>{1, 0, 1, 1}));
  terminal.Key(13);
  Dispatch(app, codes::kUnmarkAll);
  // The file keeps its four records with their marks set to zero. It is neither removed nor
  // shortened.
  EXPECT_EQ(dir.ReadFile("B.MAR"), MarkRecords({0, 0, 0, 0}));
  EXPECT_EQ(MarkCell(), " ");
  EXPECT_EQ(app.loop.menu_to_open, 4);
}

TEST_F(MarkingTest, WithoutCatalogueEveryCommandShowsTheMessage) {
  // No profile was written, so the program starts with no catalogue open.
  StartUp(app);
  for (const char* code : {"41", "42", "43", "47", "48", "49", "410", "441"}) {
    ExpectMessage("Keine Datei in Bearbeitung.");
    Dispatch(app, code);
    EXPECT_TRUE(terminal.ScriptDone()) << code;
  }
}

class ExportTest : public MarkingTest {
 protected:
  std::string Slot(const std::string& file, int k) {
    // Cards lie in slots of equal size, so card k starts at k * kSlotBytes. The cast comes before
    // the multiplication, so the product is formed in size_t.
    return dir.ReadFile(file).substr(static_cast<size_t>(k) * kSlotBytes, kSlotBytes);
  }
};

TEST_F(ExportTest, MarkedCardsInOrderIntoANewCatalogueAllMarked) {
  Open(3, {0, 1, 0, 1});
  const std::string source = dir.ReadFile("B.BIB");
  terminal.Check([&] {
    EXPECT_EQ(RowText(app.screen, 11, 31, 50), "Name der neuen Datei");
    EXPECT_EQ(app.screen.CursorColumn(), 37);
    EXPECT_EQ(app.screen.CursorRow(), 13);
  });
  terminal.Text("AUSWAHL.TXT").Key(13);  // the field holds 8: "AUSWAHL."
  Dispatch(app, codes::kExportMarked);
  // The slots are taken over byte for byte and close up: cards 1 and 3 become cards 0 and 1.
  EXPECT_EQ(dir.ReadFile("AUSWAHL.BIB"), Slot("B.BIB", 1) + Slot("B.BIB", 3));
  EXPECT_EQ(dir.ReadFile("AUSWAHL.MAR"), MarkRecords({1, 1}));
  // The number is the last index, not the count, so two cards give 1.
  EXPECT_EQ(dir.ReadFile("AUSWAHL.TAG"), "1\r\n");
  EXPECT_EQ(dir.ReadFile("B.BIB"), source);
  // The export leaves the source catalogue open and on the same card.
  EXPECT_EQ(app.session.catalogue_name, "B.BIB");
  EXPECT_EQ(app.session.current_card, 3);
  EXPECT_EQ(app.loop.menu_to_open, 4);
}

TEST_F(ExportTest, NothingMarkedGivesAnEmptyCatalogue) {
  Open(0);
  terminal.Text("LEER").Key(13);
  Dispatch(app, codes::kExportMarked);
  EXPECT_EQ(dir.ReadFile("LEER.BIB"), "");
  EXPECT_EQ(dir.ReadFile("LEER.MAR"), "");
  // No cards means a last index of -1. The three files are made all the same.
  EXPECT_EQ(dir.ReadFile("LEER.TAG"), "-1\r\n");
}

TEST_F(ExportTest, AnExistingTargetIsOverwrittenOnlyOnYes) {
  Open(0, {1, 0, 0, 0});
  dir.WriteFile("ALT.BIB", "alt");
  const char* question = " Die Datei existiert bereits ! Überschreiben ? ";
  terminal.Text("ALT").Key(13).Check([&] { EXPECT_TRUE(ScreenContains(app.screen, question)); });
  terminal.Text("N");
  Dispatch(app, codes::kExportMarked);
  EXPECT_EQ(dir.ReadFile("ALT.BIB"), "alt");
  // After the refusal none of the other files may appear either.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "ALT.TAG"));
  // The first Enter ends the name and the second accepts the overwriting.
  terminal.Text("ALT").Key(13).Key(13);
  Dispatch(app, codes::kExportMarked);
  EXPECT_EQ(dir.ReadFile("ALT.BIB"), Slot("B.BIB", 0));
  EXPECT_EQ(dir.ReadFile("ALT.TAG"), "0\r\n");
}

TEST_F(ExportTest, TheOpenCatalogueItselfIsRefusedInAnyCase) {
  Open(0, {1, 1, 0, 0});
  const std::string cards = dir.ReadFile("B.BIB");
  const std::string marks = dir.ReadFile("B.MAR");
  // An ending that is typed is replaced by .BIB and case is ignored, so both names mean the open
  // B.BIB.
  for (const char* typed : {"B", "b.txt"}) {
    terminal.Text(typed).Key(13);
    ExpectMessage("Die geöffnete Datei kann nicht überschrieben werden !");
    Dispatch(app, codes::kExportMarked);
    EXPECT_TRUE(terminal.ScriptDone()) << typed;
  }
  EXPECT_EQ(dir.ReadFile("B.BIB"), cards);
  EXPECT_EQ(dir.ReadFile("B.MAR"), marks);
  EXPECT_EQ(dir.ReadFile("B.TAG"), "3\r\n");
}

TEST_F(ExportTest, NoNameWritesNothing) {
  Open(0, {1, 0, 0, 0});
  terminal.Key(13);  // the starting blank alone
  Dispatch(app, codes::kExportMarked);
  // Esc discards the name even though a letter has been typed.
  terminal.Text("X").Key(27);
  Dispatch(app, codes::kExportMarked);
  EXPECT_TRUE(terminal.ScriptDone());
  // The name that would result if the blank in the field were taken as typed.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / " .BIB"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "X.BIB"));
}

}  // namespace
}  // namespace bukiva::test
