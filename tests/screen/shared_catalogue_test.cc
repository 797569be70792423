// Another program changes the catalogue while this one shows a card: edit, delete, mark and
// unmark write nothing and say so; a lock held elsewhere shows a box that Esc leaves.
#include <gtest/gtest.h>

#include "files/catalogue_files.hh"
#include "files/catalogue_lock.hh"
#include "app/program.hh"
#include "text/cp437.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/screen_text.hh"

namespace bukiva::test {
namespace {

constexpr const char* kChanged = "Die Karte wurde inzwischen von einem anderen Programm geändert.";
constexpr const char* kWaiting =
    "Kartei wird von einem anderen Programm benutzt... (Esc bricht ab)";

class SharedCatalogueTest : public AppTest {
 protected:
  void OpenThree(int current) {
    MakeCatalogue("B.BIB", {Card("Fontane, Theodor"), Card("Kafka, Franz"), Card("Mann, Thomas")},
                  {0, 1, 0});
    MakeProfile("B.BIB", current);
    StartUp(app);
  }
  std::string Author(int k) { return Utf8FromCp437(ReadCard("B.BIB", k).fields[kAuthor]); }
  // The message box with the stale-card text, confirmed with Enter.
  void ExpectChangedMessage() {
    terminal
        .Check([&] { EXPECT_TRUE(ScreenContains(app.screen, kChanged)) << DumpScreen(app.screen); })
        .Key(13);
  }
  std::string ShownAuthor() {
    std::string text = RowText(app.screen, 4, 17, 66);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

// What another program does behind this one's back, and the command then given.
struct StaleCase {
  const char* name;
  int current;
  void (*change)();
  const char* command;
  bool answer_yes;  // the delete question comes first
  int last_index;   // the count afterwards: unchanged by this program
  int shown_card;   // the card shown afterwards
};

void OverwriteCardTwo() { WriteCard("B.BIB", 2, Card("Raabe, Wilhelm")); }
void DeleteCardZero() {
  WriteCard("B.BIB", 0, Card("Kafka, Franz"));
  WriteCard("B.BIB", 1, Card("Mann, Thomas"));
  WriteMark("B.BIB", 0, 1);
  WriteMark("B.BIB", 1, 0);
  WriteLastIndex("B.BIB", 1);
}
void MarkCardTwo() { WriteMark("B.BIB", 2, 1); }

class StaleCardTest : public SharedCatalogueTest,
                      public ::testing::WithParamInterface<StaleCase> {};

TEST_P(StaleCardTest, WritesNothingAndShowsTheCurrentState) {
  const StaleCase& c = GetParam();
  OpenThree(c.current);
  c.change();
  const std::string cards_before = ReadCard("B.BIB", 0).fields[kAuthor] +
                                   ReadCard("B.BIB", 1).fields[kAuthor] +
                                   ReadCard("B.BIB", 2).fields[kAuthor];
  const int16_t marks_before[] = {ReadMark("B.BIB", 0), ReadMark("B.BIB", 1), ReadMark("B.BIB", 2)};
  if (c.answer_yes) terminal.Key('J');
  ExpectChangedMessage();
  Dispatch(app, c.command);
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(ReadLastIndex("B.BIB"), c.last_index);
  EXPECT_EQ(ReadCard("B.BIB", 0).fields[kAuthor] + ReadCard("B.BIB", 1).fields[kAuthor] +
                ReadCard("B.BIB", 2).fields[kAuthor],
            cards_before);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ReadMark("B.BIB", k), marks_before[k]) << k;
  EXPECT_EQ(app.session.current_card, c.shown_card);
  EXPECT_EQ(ShownAuthor(), Author(c.shown_card));
}

INSTANTIATE_TEST_SUITE_P(
    , StaleCardTest,
    ::testing::Values(StaleCase{"EditOfAChangedCard", 2, OverwriteCardTwo, "21", false, 2, 2},
                      StaleCase{"EditOfAMovedCard", 2, DeleteCardZero, "21", false, 1, 1},
                      StaleCase{"DeleteOfAChangedCard", 2, OverwriteCardTwo, "23", true, 2, 2},
                      StaleCase{"DeleteOfAMovedCard", 1, DeleteCardZero, "23", true, 1, 1},
                      StaleCase{"MarkOfAChangedCard", 2, OverwriteCardTwo, "41", false, 2, 2},
                      StaleCase{"MarkOfACardMarkedElsewhere", 2, MarkCardTwo, "441", false, 2, 2},
                      StaleCase{"UnmarkOfAMovedCard", 1, DeleteCardZero, "42", false, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The card changes while the user is in the editor: F2 and Esc write nothing over it.
TEST_F(SharedCatalogueTest, EditDoesNotWriteOverACardChangedWhileEditing) {
  OpenThree(2);
  terminal.Check(OverwriteCardTwo).Key(27);
  ExpectChangedMessage();
  Dispatch(app, "21");
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(Author(2), "Raabe, Wilhelm");
  EXPECT_EQ(ShownAuthor(), "Raabe, Wilhelm");
}

TEST_F(SharedCatalogueTest, UnchangedCardIsEditedDeletedAndMarkedAsBefore) {
  OpenThree(2);
  terminal.Key(27);
  Dispatch(app, "21");
  EXPECT_EQ(Author(2), "Mann, Thomas");
  Dispatch(app, "41");
  EXPECT_EQ(ReadMark("B.BIB", 2), 1);
  terminal.Key('J');
  Dispatch(app, "23");
  EXPECT_EQ(ReadLastIndex("B.BIB"), 1);
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_FALSE(ScreenContains(app.screen, kChanged));
}

// Another program holds the catalogue: after about a second the box shows, Esc gives up.
TEST_F(SharedCatalogueTest, EscLeavesTheWaitForALockHeldElsewhere) {
  OpenThree(0);
  const CatalogueLock other = CatalogueLock::Acquire("B.BIB", LockKind::Exclusive);
  ASSERT_TRUE(other.Held());
  terminal
      .Check([&] { EXPECT_TRUE(ScreenContains(app.screen, kWaiting)) << DumpScreen(app.screen); })
      .Key(27);
  Dispatch(app, "41");
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(ReadMark("B.BIB", 0), 0);
  EXPECT_FALSE(ScreenContains(app.screen, kWaiting));
  EXPECT_EQ(ShownAuthor(), "Fontane, Theodor");
}

// Every command that changes a catalogue waits for another program's lock; Esc at each wait
// gives the command up with nothing written, in the open catalogue or the one written over.
struct HeldCase {
  const char* name;
  const char* command;
  const char* held;               // the card file another program has locked
  void (*keys)(MemoryTerminal&);  // typed before the wait
  int waits;                      // boxes left with Esc (a command shows its card again, too)
};

class LockHeldElsewhereTest : public SharedCatalogueTest,
                              public ::testing::WithParamInterface<HeldCase> {
 protected:
  std::string Files() {
    std::string all;
    for (const char* name : {"B.BIB", "B.TAG", "B.MAR", "C.BIB", "C.TAG", "C.MAR"}) {
      all += dir.ReadFile(name) + "|";
    }
    return all;
  }
};

TEST_P(LockHeldElsewhereTest, EscAtTheWaitWritesNothing) {
  const HeldCase& c = GetParam();
  MakeCatalogue("C.BIB", {Card("Storm, Theodor")}, {1});
  OpenThree(1);
  const std::string before = Files();
  const CatalogueLock other = CatalogueLock::Acquire(c.held, LockKind::Exclusive);
  ASSERT_TRUE(other.Held());
  c.keys(terminal);
  for (int i = 0; i < c.waits; ++i) {
    terminal
        .Check([&] { EXPECT_TRUE(ScreenContains(app.screen, kWaiting)) << DumpScreen(app.screen); })
        .Key(27);
  }
  Dispatch(app, c.command);
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(Files(), before);
  EXPECT_FALSE(ScreenContains(app.screen, kWaiting));
}

INSTANTIATE_TEST_SUITE_P(
    , LockHeldElsewhereTest,
    ::testing::Values(
        HeldCase{"Unmark", "42", "B.BIB", [](MemoryTerminal&) {}, 1},
        HeldCase{"Delete", "23", "B.BIB", [](MemoryTerminal& t) { t.Key('J'); }, 1},
        HeldCase{"Duplicate", "24", "B.BIB", [](MemoryTerminal&) {}, 1},
        HeldCase{"NewCard", "22", "B.BIB",
                 [](MemoryTerminal& t) { t.Text("Raabe").Key(13).Text("Stopfkuchen").Key(27); }, 2},
        HeldCase{"UnmarkAll", "47", "B.BIB", [](MemoryTerminal& t) { t.Key('J'); }, 1},
        HeldCase{"MarkByWord", "44", "B.BIB", [](MemoryTerminal& t) { t.Text("a").Key(13); }, 3},
        HeldCase{"Rename", "15", "B.BIB", [](MemoryTerminal& t) { t.Text("NEU").Key(13); }, 1},
        HeldCase{"ExportOverAnother", "410", "C.BIB",
                 [](MemoryTerminal& t) { t.Text("C").Key(13).Key('J'); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A shared lock elsewhere (a print job, a search) lets this program read the cards.
TEST_F(SharedCatalogueTest, ReadersDoNotHoldEachOtherUp) {
  OpenThree(0);
  const CatalogueLock other = CatalogueLock::Acquire("B.BIB", LockKind::Shared);
  Dispatch(app, "36");
  EXPECT_EQ(ShownAuthor(), "Kafka, Franz");
}

}  // namespace
}  // namespace bukiva::test
