// Whatever is wrong with the catalogue named in the profile, the program starts, says so and
// goes on without a catalogue; a write-protected one is shown and never changed; a picked file
// that is no card file is not opened or deleted as a catalogue.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "app/program.hh"
#include "files/catalogue_files.hh"
#include "menus/command_codes.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/screen_text.hh"
#include "tests/support/unprivileged.hh"
#include "text/cp437.hh"

namespace bukiva::test {
namespace {

namespace fs = std::filesystem;

struct Damage {
  const char* name;
  std::function<void(const TempDir&)> damage;  // made to the two-card catalogue B
  const char* message;
};

void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

const char kTagMessage[] = "TAG-Datei falsch oder fehlerhaft. Keine Datei mehr im Speicher.";
const char kBibMessage[] = "BIB-Datei falsch oder fehlerhaft. Keine Datei mehr im Speicher.";
const char kMarMessage[] = "MAR-Datei falsch oder fehlerhaft. Keine Datei mehr im Speicher.";

class DamagedStartTest : public AppTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStartTest, StartsSaysWhatIsWrongAndShowsNoCatalogue) {
  MakeCatalogue("B.BIB", {Card("Fontane, Theodor", "Effi Briest"), Card("Mann, Thomas")});
  MakeProfile("B.BIB", 1);
  GetParam().damage(dir);
  terminal.Check([&] {
    EXPECT_TRUE(ScreenContains(app.screen, GetParam().message)) << DumpScreen(app.screen);
  });
  terminal.Key(13).Check([&] {
    EXPECT_EQ(RowText(app.screen, 4, 17, 32), std::string(16, ' '));
    EXPECT_EQ(RowText(app.screen, 25, 1, 16), "Dateioperationen");
  });
  // The main loop goes on: the info window counts no cards.
  terminal.Scan(68).Check([&] {
    EXPECT_TRUE(ScreenContains(app.screen, "Anzahl der Karteikarten......... :      0"));
  });
  EXPECT_FALSE(RunUntilScriptEnds());
  EXPECT_FALSE(app.session.CatalogueOpen());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedStartTest,
    ::testing::Values(
        Damage{"CountHoldsText", [](const TempDir& d) { d.WriteFile("B.TAG", "zwei\r\n"); },
               kTagMessage},
        Damage{"CountIsAFifo", [](const TempDir& d) {
                 fs::remove(d.Path() / "B.TAG"); ::mkfifo("B.TAG", 0644); }, kTagMessage},
        Damage{"CountBeyondTheCards", [](const TempDir& d) { d.WriteFile("B.TAG", "9\r\n"); },
               kBibMessage},
        Damage{"CardFileCut", [](const TempDir& d) {
                 d.WriteFile("B.BIB", d.ReadFile("B.BIB").substr(0, kSlotBytes + 100)); },
               kBibMessage},
        Damage{"MarkFileCut", [](const TempDir& d) { d.WriteFile("B.MAR", ""); }, kMarMessage},
        Damage{"CardFileMissing", [](const TempDir& d) { fs::remove(d.Path() / "B.BIB"); },
               "Datenbank nicht (mehr) vorhanden !"},
        Damage{"NoCards", [](const TempDir& d) { d.WriteFile("B.TAG", "-1\r\n"); },
               "In der gewählten Datei befinden sich keine Datensätze !"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });
// clang-format on

class ProtectedCatalogueTest : public AppTest {
 protected:
  std::string Files() {
    return dir.ReadFile("B.BIB") + dir.ReadFile("B.TAG") + dir.ReadFile("B.MAR");
  }
};

TEST_F(ProtectedCatalogueTest, AnUnreadableCatalogueIsReportedAtTheStart) {
  const UnprivilegedWhenRoot unprivileged(dir.Path());
  if (!unprivileged.ok()) GTEST_SKIP() << "root could not give up its rights";
  MakeCatalogue("B.BIB", {Card("Fontane, Theodor", "Effi Briest")});
  MakeProfile("B.BIB", 0);
  fs::permissions(dir.Path() / "B.BIB", fs::perms::none);
  terminal.Check([&] {
    EXPECT_TRUE(ScreenContains(app.screen, "Kartei nicht lesbar. Keine Datei mehr im Speicher."));
  });
  terminal.Key(13);
  EXPECT_FALSE(RunUntilScriptEnds());
  EXPECT_FALSE(app.session.CatalogueOpen());
}

// Read-only files or a read-only directory: the cards are shown and browsed; every command that
// would change the catalogue says it is write-protected and changes nothing.
TEST_F(ProtectedCatalogueTest, AWriteProtectedCatalogueIsShownButNeverChanged) {
  for (const bool whole_directory : {false, true}) {
    const UnprivilegedWhenRoot unprivileged(dir.Path());
    if (!unprivileged.ok()) GTEST_SKIP() << "root could not give up its rights";
    MakeCatalogue("B.BIB", {Card("Fontane, Theodor", "Effi Briest"), Card("Mann, Thomas")});
    MakeProfile("B.BIB", 0);
    const std::string before = Files();
    if (whole_directory) {
      fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    } else {
      fs::permissions(dir.Path() / "B.BIB", fs::perms::owner_read);
    }
    MemoryTerminal& t = terminal;
    t.Check([&] {
      EXPECT_TRUE(ScreenContains(app.screen,
                                 "Die Kartei ist schreibgeschützt und kann nur gelesen werden."));
    });
    t.Key(13).Check([&] { EXPECT_EQ(RowText(app.screen, 4, 17, 32), "Fontane, Theodor"); });
    t.Scan(81).Check([&] { EXPECT_EQ(RowText(app.screen, 4, 17, 28), "Mann, Thomas"); });
    // Edit, new card, delete, mark, unmark all, duplicate, mark by word, rename.
    const std::vector<std::function<void()>> commands = {
        [&] { t.Scan(60); },
        [&] { t.Scan(62); },
        [&] { t.Scan(66); },
        [&] { t.Text("+"); },
        [&] { t.Text("M").Text("L"); },
        [&] { t.Text("K").Text("D"); },
        [&] { t.Text("M").Text("T"); },
        [&] { t.Text("D").Text("U"); },
    };
    for (const auto& command : commands) {
      command();
      t.Check([&] {
        EXPECT_TRUE(ScreenContains(app.screen, "Die Kartei ist schreibgeschützt !"))
            << DumpScreen(app.screen);
      });
      t.Key(13);
    }
    t.Check([&] { EXPECT_EQ(RowText(app.screen, 4, 17, 28), "Mann, Thomas"); });
    EXPECT_FALSE(RunUntilScriptEnds());
    EXPECT_TRUE(app.session.CatalogueOpen());
    EXPECT_EQ(Files(), before);
    fs::permissions(dir.Path(), fs::perms::owner_all);
    fs::permissions(dir.Path() / "B.BIB", fs::perms::owner_read | fs::perms::owner_write);
  }
}

// In a write-protected directory no catalogue is made, deleted or written over either.
TEST_F(ProtectedCatalogueTest, AWriteProtectedDirectoryTakesNoCatalogue) {
  const UnprivilegedWhenRoot unprivileged(dir.Path());
  if (!unprivileged.ok()) GTEST_SKIP() << "root could not give up its rights";
  MakeCatalogue("B.BIB", {Card("Fontane, Theodor", "Effi Briest")}, {1});
  MakeCatalogue("C.BIB", {Card("Mann, Thomas")});
  MakeProfile("B.BIB", 0);
  fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  const auto protected_message = [&] {
    EXPECT_TRUE(ScreenContains(app.screen, "Die Kartei ist schreibgeschützt !"))
        << DumpScreen(app.screen);
  };
  terminal.Key(13);  // the message of the start
  StartUp(app);
  terminal.Text("NEU").Key(13).Check(protected_message).Key(13);
  Dispatch(app, codes::kNewCatalogue);
  terminal.Key(13).Check(protected_message).Key(13);  // the picker's highlight is on C.BIB
  Dispatch(app, codes::kDeleteCatalogue);
  terminal.Text("AUS").Key(13).Check(protected_message).Key(13);
  Dispatch(app, codes::kExportMarked);
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(app.session.catalogue_name, "B.BIB");
  fs::permissions(dir.Path(), fs::perms::owner_all);
  EXPECT_TRUE(fs::exists(dir.Path() / "C.BIB") && fs::exists(dir.Path() / "C.TAG"));
  EXPECT_FALSE(fs::exists(dir.Path() / "NEU.TAG") || fs::exists(dir.Path() / "AUS.BIB"));
}

// A copied card file without its count file, and a BibTeX export named like the catalogue:
// the picker says "keine Kartei" on the info line; Laden and Löschen refuse them.
class NoCardFileTest : public AppTest {
 protected:
  void LayOut() {
    MakeCatalogue("B.BIB", {Card("Fontane, Theodor", "Effi Briest")});
    MakeCatalogue("A.BIB", {Card("Kafka, Franz", "Der Process")});
    fs::remove(dir.Path() / "A.TAG");
    MakeProfile("B.BIB", 0);
    StartUp(app);
  }
};

TEST_F(NoCardFileTest, LoadAndDeleteRefuseIt) {
  LayOut();
  // The highlight starts on the second entry, B.BIB; Left goes to A.BIB.
  for (const char* code : {"11", "14"}) {
    terminal.Scan(75).Check(
        [&] { EXPECT_TRUE(ScreenContains(app.screen, "keine Kartei")) << DumpScreen(app.screen); });
    terminal.Key(13).Check(
        [&] { EXPECT_TRUE(ScreenContains(app.screen, "Die gewählte Datei ist keine Kartei !")); });
    terminal.Key(13);
    Dispatch(app, code);
    EXPECT_TRUE(terminal.ScriptDone()) << code;
    EXPECT_EQ(app.session.catalogue_name, "B.BIB") << code;
    EXPECT_EQ(RowText(app.screen, 4, 17, 32), "Fontane, Theodor") << code;
    EXPECT_TRUE(fs::exists(dir.Path() / "A.BIB")) << code;
    EXPECT_TRUE(fs::exists(dir.Path() / "A.MAR")) << code;
  }
  EXPECT_EQ(terminal.Bells(), 2);
}

TEST_F(NoCardFileTest, ACardFileIsListedWithoutAWord) {
  LayOut();
  terminal.Check([&] {
    EXPECT_TRUE(ScreenContains(app.screen, "B.BIB  1152"));
    EXPECT_FALSE(ScreenContains(app.screen, "keine Kartei"));
  });
  terminal.Key(27);
  Dispatch(app, "11");
  EXPECT_EQ(app.session.catalogue_name, "B.BIB");
}

}  // namespace
}  // namespace bukiva::test
