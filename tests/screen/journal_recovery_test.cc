// A write cut short by a kill is completed when the full-screen program next opens the
// catalogue, and the user is told so once, in a message box.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/catalogue_files.hh"
#include "text/cp437.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/screen_text.hh"

namespace bukiva::test {
namespace {

class JournalRecoveryTest : public AppTest {};

TEST_F(JournalRecoveryTest, TheStartCompletesAnUnmarkingAndSaysSoOnce) {
  MakeCatalogue("B.BIB", {Card("Kafka, Franz", "Der Process"), Card("Mann, Thomas", "Tonio")},
                {0, 1});
  // An unmarking of all cards, killed after its first step of one record.
  std::string state = "BUKIVA-JOURNAL 1 FROM 1 0";
  state.resize(126, ' ');
  dir.WriteFile("B.JNL", state + "\r\nOPERATION UNMARK-ALL\r\nLAST 1\r\nEND\r\n");
  MakeProfile("B.BIB", 1);
  terminal
      .Check([&] {
        EXPECT_TRUE(ScreenContains(app.screen,
                                   "Eine unterbrochene Änderung der Kartei wurde abgeschlossen."));
      })
      .Key(13)
      .Check([&] {
        EXPECT_FALSE(ScreenContains(app.screen, "unterbrochene"));
        EXPECT_EQ(RowText(app.screen, 4, 17, 28), "Mann, Thomas");
      });
  EXPECT_FALSE(RunUntilScriptEnds());
  EXPECT_EQ(ReadMark("B.BIB", 0), 0);
  EXPECT_EQ(ReadMark("B.BIB", 1), 0);
  EXPECT_FALSE(std::filesystem::exists("B.JNL"));
}

}  // namespace
}  // namespace bukiva::test
