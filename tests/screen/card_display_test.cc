// ShowCard against the in-memory page: values over what the card before left, the mark cell.
#include "commands/card_display.hh"

#include <gtest/gtest.h>

#include "app/program.hh"
#include "text/cp437.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/screen_text.hh"

namespace bukiva::test {
namespace {

class CardDisplayTest : public AppTest {
 protected:
  // Card 0: a 20-character ISBN and a 50-character author, mark word 2; card 1: short values,
  // mark word 1; card 2: mark word 0.
  void Open() {
    CardRecord wide = Card(std::string(50, 'A'), "Lang");
    wide.fields[kIsbn] = Cp("12345678901234567890");
    CardRecord narrow = Card("Kurz", "Kurz");
    narrow.fields[kIsbn] = Cp("12345");
    MakeCatalogue("B.BIB", {wide, narrow, Card("Drei", "Drei")}, {2, 1, 0});
    MakeProfile("B.BIB", 0);
    StartUp(app);
  }
};

TEST_F(CardDisplayTest, ShorterValuesLeaveNoStrayCharacters) {
  Open();
  EXPECT_EQ(RowText(app.screen, 12, 17, 36), "12345678901234567890");
  EXPECT_EQ(RowText(app.screen, 4, 17, 66), std::string(50, 'A'));
  EXPECT_EQ(RowText(app.screen, 4, 67, 79), std::string(12, ' ') + "│");
  ShowCard(app, 1);
  EXPECT_EQ(RowText(app.screen, 12, 17, 36), "12345" + std::string(15, ' '));
  EXPECT_EQ(AttrRow(app.screen, 12, 17, 36), "112*20");
  EXPECT_EQ(RowText(app.screen, 4, 17, 66), "Kurz" + std::string(46, ' '));
}

// Only a mark word of exactly 1 shows "*"; 2 counts as unmarked.
TEST_F(CardDisplayTest, MarkCellShowsTheStarOnlyForOne) {
  Open();
  const struct {
    int card;
    const char* cell;
  } cases[] = {{0, " "}, {1, "*"}, {2, " "}, {0, " "}};
  for (const auto& c : cases) {
    ShowCard(app, c.card);
    EXPECT_EQ(RowText(app.screen, 4, 3, 3), c.cell) << "card " << c.card;
    EXPECT_EQ(AttrAt(app.screen, 3, 4), 0x70) << "card " << c.card;
  }
}

}  // namespace
}  // namespace bukiva::test
