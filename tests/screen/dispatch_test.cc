// The dispatcher: which menu each command preselects afterwards.
#include <gtest/gtest.h>

#include <string>

#include "app/program.hh"
#include "tests/support/app_fixture.hh"

namespace bukiva::test {
namespace {

// Checks which menu number Dispatch leaves in the loop state after a command. Each check sets
// menu_to_open, dispatches one code and reads the field back, on a started program with or without
// a catalogue.
class DispatchTest : public AppTest {};

TEST_F(DispatchTest, EachCodePreselectsItsMenu) {
  struct Case {
    const char* code;
    int menu_before;
    int menu_after;
  };
  // Rows with equal numbers expect the menu to be left alone, as for the key variants of marking
  // and for unknown or empty codes.
  const Case cases[] = {
      {codes::kNextCard, 1, 3},      {codes::kPreviousCard, 1, 3},
      {codes::kFirstCard, 1, 3},     {codes::kLastCard, 1, 3},
      {codes::kMarkCard, 1, 4},      {codes::kUnmarkCard, 1, 4},
      {codes::kMarkCardKey, 2, 2},   {codes::kUnmarkCardKey, 5, 5},
      {codes::kNextMarked, 1, 4},    {codes::kPreviousMarked, 1, 4},
      {codes::kToggleShadow, 1, 6},  {"F102", 5, 2},
      {"F107", 1, 7},                {"F1", 4, 0},
      {"99", 5, 5},                  {"", 3, 3},
  };
  MakeCatalogue("B.BIB", {Card("A", "a"), Card("B", "b"), Card("C", "c")}, {0, 1, 0});
  MakeProfile("B.BIB", 1);
  StartUp(app);
  for (const Case& c : cases) {
    // Answers for any message box a command may show (no more marked cards, help missing).
    for (int i = 0; i < 3; ++i) terminal.Key(27);
    // Set afresh because the previous command may have changed it.
    app.loop.menu_to_open = c.menu_before;
    Dispatch(app, c.code);
    EXPECT_EQ(app.loop.menu_to_open, c.menu_after) << c.code;
  }
}

// With a catalogue this command would select menu 3. The single key is queued after the start, so
// an empty script shows that the command itself consumed it.
TEST_F(DispatchTest, LastCardWithoutCatalogueKeepsTheMenu) {
  StartUp(app);
  terminal.Key(13);
  app.loop.menu_to_open = 5;
  Dispatch(app, codes::kLastCard);
  EXPECT_EQ(app.loop.menu_to_open, 5);
  EXPECT_TRUE(terminal.ScriptDone());
}

}  // namespace
}  // namespace bukiva::test
