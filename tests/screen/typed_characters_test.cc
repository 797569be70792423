// Typed characters above 127 share their codes with function keys, Alt keys and mouse events
// (é is 130, mouse left; Æ is 146, Alt+E; à is 133, the left button). Outside a line editor they
// do nothing but beep; in a line editor they are characters, taken or refused as its table says.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "files/catalogue_files.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/screen_text.hh"
#include "text/cp437.hh"

namespace bukiva::test {
namespace {

struct TypingPlace {
  const char* name;
  std::function<void(MemoryTerminal&)> open;  // keys that lead there from the main screen
  const char* shown;                          // a text on the screen while there
};

void PrintTo(const TypingPlace& place, std::ostream* out) { *out << place.name; }

class TypedCharacterTest : public AppTest, public ::testing::WithParamInterface<TypingPlace> {
 protected:
  void OpenTwoCards() {
    MakeCatalogue("B.BIB", {Card("", "Effi Briest"), Card("Mann, Thomas", "Buddenbrooks")});
    MakeProfile("B.BIB", 0);
    files_before_ = Files();
  }
  std::string Files() {
    return dir.ReadFile("B.BIB") + dir.ReadFile("B.TAG") + dir.ReadFile("B.MAR");
  }
  void TypeAllAbove127() {
    for (int ch = 128; ch <= 255; ++ch) terminal.Key(static_cast<uint8_t>(ch));
  }
  std::string files_before_;
};

TEST_P(TypedCharacterTest, NothingHappensButABeepEach) {
  OpenTwoCards();
  std::string before;
  GetParam().open(terminal);
  terminal.Check([&] {
    EXPECT_TRUE(ScreenContains(app.screen, GetParam().shown));
    before = DumpScreen(app.screen);
  });
  TypeAllAbove127();
  terminal.Check([&] {
    EXPECT_EQ(terminal.Bells(), 128);
    EXPECT_EQ(DumpScreen(app.screen), before);
  });
  EXPECT_FALSE(RunUntilScriptEnds());
  EXPECT_FALSE(app.loop.quit);
  EXPECT_EQ(app.session.current_card, 0);
  EXPECT_EQ(Files(), files_before_);
}

INSTANTIATE_TEST_SUITE_P(
    Places, TypedCharacterTest,
    ::testing::Values(
        TypingPlace{"MainScreen", [](MemoryTerminal&) {}, "Dateioperationen"},
        TypingPlace{"PullDown", [](MemoryTerminal& t) { t.Text("K"); }, "Duplizieren"},
        TypingPlace{"QuitQuestion", [](MemoryTerminal& t) { t.Text("E"); }, "beenden ?"},
        TypingPlace{"DeleteQuestion", [](MemoryTerminal& t) { t.Scan(83); },
                    "Aktuelle Karte löschen ?"},
        TypingPlace{"Picker", [](MemoryTerminal& t) { t.Scan(61); }, "B.BIB"}),
    [](const ::testing::TestParamInfo<TypingPlace>& info) { return info.param.name; });

class TypedCharacterFieldTest : public TypedCharacterTest {};

// The text fields take the seven German letters of their table, the digit fields none; no
// character ends the edit or moves to another field, and none beeps.
TEST_F(TypedCharacterFieldTest, LineEditorsKeepTheirTables) {
  OpenTwoCards();
  terminal.Scan(60);  // F2: edit, in the empty author field
  TypeAllAbove127();
  terminal.Check([&] {
    EXPECT_EQ(RowText(app.screen, 4, 17, 24), "üäÄöÖÜß ");
    EXPECT_EQ(app.screen.CursorRow(), 4);
  });
  for (int field = 1; field < 9; ++field) terminal.Key(13);  // down to Jahr
  TypeAllAbove127();
  terminal.Text("1899").Key(27);
  EXPECT_FALSE(RunUntilScriptEnds());
  EXPECT_EQ(terminal.Bells(), 0);
  const CardRecord card = ReadCard("B.BIB", 0);
  EXPECT_EQ(Utf8FromCp437(card.fields[kAuthor]), "üäÄöÖÜß");
  EXPECT_EQ(card.fields[kYear], "1899");
  EXPECT_EQ(Utf8FromCp437(card.fields[kTitle]), "Effi Briest");
  EXPECT_EQ(ReadLastIndex("B.BIB"), 1);
}

}  // namespace
}  // namespace bukiva::test
