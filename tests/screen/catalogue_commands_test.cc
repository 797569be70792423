// Load, new, delete and rename catalogues and the information window, against the in-memory
// page and real files.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/catalogue_files.hh"
#include "files/run_time_error.hh"
#include "app/program.hh"
#include "text/cp437.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/screen_text.hh"

namespace bukiva::test {
namespace {

namespace fs = std::filesystem;

// Runs the catalogue commands with scripted input against real files and checks what they leave
// behind. A test lays out its files first, often through OpenB, then queues keys and Checks on the
// terminal, and only then calls Dispatch, which uses up that script in order. A Check therefore
// sees the screen in the middle of a command, while the lines after Dispatch look at the session,
// the disk and the restored screen. The script has to be complete before Dispatch, because the
// command takes its input from it.
const char* const kKeyHelp = " ↑↓=Auswahl  <┘=Auswahl  Esc=Abbruch";

class CatalogueCommandsTest : public AppTest {
 protected:
  // B.BIB with three cards opened at the given card (profile name as given), C.BIB beside it.
  void OpenB(int current, const std::string& profile_name = "B.BIB") {
    // Cards count from 0, so current 1 opens on Kafka. Files and profile must be there before
    // StartUp, which opens the catalogue and card that the profile names.
    MakeCatalogue("B.BIB", {Card("Fontane, Theodor"), Card("Kafka, Franz"), Card("Mann, Thomas")});
    MakeCatalogue("C.BIB", {Card("Storm, Theodor")});
    MakeProfile(profile_name, current);
    StartUp(app);
  }
  // Looks in the test's own directory, whatever the current directory is.
  bool Exists(const std::string& name) { return fs::exists(dir.Path() / name); }
  // The field is 16 columns wide, so shorter names come back padded: "Storm, Theodor" has 14
  // letters and needs two blanks in the expected text.
  std::string Author() { return RowText(app.screen, 4, 17, 32); }
  // The message box's text, wherever it stands.
  std::function<void()> Shows(const std::string& utf8) {
    // The text is captured by value because the check runs later, inside Dispatch, when the
    // parameter of Shows no longer exists.
    return
        [this, utf8] { EXPECT_TRUE(ScreenContains(app.screen, utf8)) << DumpScreen(app.screen); };
  }
};

TEST_F(CatalogueCommandsTest, LoadWithEscKeepsTheOpenCatalogueAndItsCard) {
  OpenB(2);
  const ScreenSnapshot before = app.screen.SaveAll();
  terminal
      .Check([&] {
        // The key help fills 36 columns; 44 blanks make up the 80 of the row, so leftovers of an
        // older status line would show here.
        EXPECT_EQ(RowText(app.screen, 25), kKeyHelp + std::string(44, ' '));
        EXPECT_EQ(AttrRow(app.screen, 25), "7*80");
        // The highlight marks stand around the second name although B.BIB is the open one. Tests
        // that press Enter at once therefore choose C.BIB.
        EXPECT_EQ(RowText(app.screen, 7, 16, 43), " B.BIB       ►C.BIB       ◄ ");
      })
      .Key(27);
  Dispatch(app, codes::kLoadCatalogue);
  EXPECT_EQ(app.session.catalogue_name, "B.BIB");
  EXPECT_EQ(app.session.current_card, 2);
  // Equal snapshots prove that the file list and the key help were taken off again and the card
  // put back.
  EXPECT_TRUE(app.screen.SaveAll() == before);
  EXPECT_EQ(app.loop.menu_to_open, 1);
}

TEST_F(CatalogueCommandsTest, LoadOpensTheChosenCatalogueAtCardZero) {
  OpenB(2);
  terminal.Key(13);  // the highlight starts on C.BIB
  Dispatch(app, codes::kLoadCatalogue);
  EXPECT_EQ(app.session.catalogue_name, "C.BIB");
  // C.BIB has a single card, so keeping the old index 2 would point past its end.
  EXPECT_EQ(app.session.current_card, 0);
  EXPECT_EQ(Author(), "Storm, Theodor  ");
}

// The directory the program stands in was removed (from the shell, say): nothing can be listed,
// and loading ends as with no name, without the fatal-error box.
TEST_F(CatalogueCommandsTest, LoadFromARemovedCurrentDirectoryOpensNothing) {
  OpenB(1);
  fs::create_directory(dir.Path() / "WEG");
  // The order matters: the process must already stand in WEG when it is removed, so that its
  // current directory no longer exists.
  fs::current_path(dir.Path() / "WEG");
  fs::remove(dir.Path() / "WEG");
  terminal.Check(Shows("Keine Datei in Bearbeitung.")).Key(13);
  Dispatch(app, codes::kLoadCatalogue);
  // A finished script proves that the message box came up and took its Enter.
  EXPECT_TRUE(terminal.ScriptDone());
  // B.BIB was open before the command, so a load that finds nothing also closes the old catalogue.
  EXPECT_FALSE(app.session.CatalogueOpen());
}

TEST_F(CatalogueCommandsTest, ViewingADirectoryChangesOnlyTheCurrentDirectory) {
  OpenB(1);
  fs::create_directory(dir.Path() / "SUB");
  // "..", SUB, B.BIB ...: the highlight starts on SUB.
  terminal.Key(13).Check([&] { EXPECT_TRUE(ScreenContains(app.screen, "/SUB/*.* ")); }).Key(27);
  Dispatch(app, codes::kShowDirectory);
  // Esc leaves the list but does not undo the change of directory made by Enter on SUB.
  EXPECT_EQ(fs::current_path(), dir.Path() / "SUB");
  EXPECT_EQ(app.session.catalogue_name, "B.BIB");
  EXPECT_EQ(app.session.current_card, 1);
}

TEST_F(CatalogueCommandsTest, NewCatalogueUnderAnExistingNameBeepsAndChangesNothing) {
  OpenB(1);
  // "c.xyz" collides with C.BIB: the typed extension is replaced and the letter case does not
  // count.
  terminal.Text("c.xyz").Key(13).Check(Shows("Die Datei existiert bereits !")).Key(13);
  Dispatch(app, codes::kNewCatalogue);
  EXPECT_EQ(terminal.Bells(), 1);
  EXPECT_EQ(app.session.catalogue_name, "B.BIB");
  EXPECT_EQ(Author(), "Kafka, Franz    ");
}

TEST_F(CatalogueCommandsTest, NewCatalogueAbandoningTheFirstCardEndsWithTheMarkFileMessage) {
  OpenB(1);
  // The keys in turn: Enter takes the name, Enter closes the notice about the empty catalogue, Esc
  // leaves the card, and the last Enter closes the error message.
  terminal.Text("NEU")
      .Key(13)
      .Check(Shows("In   der   neuen  Kartei  ist   keine  Karte"))
      .Key(13)
      .Key(27)  // leaves the first card without a Titel
      .Check(Shows("MAR-Datei falsch oder fehlerhaft. Keine Datei mehr im Speicher."))
      .Key(13);
  Dispatch(app, codes::kNewCatalogue);
  EXPECT_TRUE(terminal.ScriptDone());
  // The count file holds the index of the last card, not the number of cards, so -1 means none.
  EXPECT_EQ(dir.ReadFile("NEU.TAG"), "-1\r\n");
  EXPECT_FALSE(Exists("NEU.BIB"));
  EXPECT_FALSE(Exists("NEU.MAR"));
  // B.BIB is not reopened after the failed attempt; the session ends with no catalogue.
  EXPECT_FALSE(app.session.CatalogueOpen());
  EXPECT_EQ(app.loop.menu_to_open, 1);
}

// Typed in code page 437, named on the disk in UTF-8 like every other file name.
TEST_F(CatalogueCommandsTest, NewCatalogueWithAnUmlautIsNamedInUtf8) {
  StartUp(app);
  // After the name, the second Enter closes the notice and the third passes the empty author
  // field, so the text lands in the title. Esc then keeps the card.
  terminal.Text("Bücher").Key(13).Key(13).Key(13).Text("Der Stechlin").Key(27);
  Dispatch(app, codes::kNewCatalogue);
  EXPECT_EQ(app.session.catalogue_name, "Bücher.BIB");
  for (const char* name : {"Bücher.BIB", "Bücher.TAG", "Bücher.MAR"}) EXPECT_TRUE(Exists(name));
}

TEST_F(CatalogueCommandsTest, NewCatalogueWithAFirstCardStaysOpen) {
  StartUp(app);
  terminal.Text("NEU").Key(13).Key(13).Key(13).Text("Der Stechlin").Key(27);
  Dispatch(app, codes::kNewCatalogue);
  EXPECT_EQ(app.session.catalogue_name, "NEU.BIB");
  EXPECT_EQ(app.session.current_card, 0);
  // One card gives last index 0, and its mark record starts at 0, unmarked.
  EXPECT_EQ(ReadLastIndex("NEU.BIB"), 0);
  EXPECT_EQ(ReadMark("NEU.BIB", 0), 0);
}

TEST_F(CatalogueCommandsTest, DeletingTheOpenCatalogueIsRefusedUnderAnyFormOfItsName) {
  OpenB(0, "b.bib");  // the same files, named in other letters
  // Without this the test would prove nothing: the name in the session must differ in case from
  // the B.BIB on the disk.
  ASSERT_EQ(app.session.catalogue_name, "b.bib");
  terminal
      .Scan(75)  // to B.BIB
      .Key(13)
      .Check(Shows("Die aktuelle Datei kann nicht gelöscht werden !"))
      .Key(13);
  Dispatch(app, codes::kDeleteCatalogue);
  EXPECT_EQ(terminal.Bells(), 1);
  EXPECT_TRUE(Exists("B.BIB") && Exists("B.TAG") && Exists("B.MAR"));
}

TEST_F(CatalogueCommandsTest, DeletingAnotherCatalogueRemovesItsThreeFiles) {
  OpenB(1);
  const ScreenSnapshot before = app.screen.SaveAll();
  terminal.Check([&] { EXPECT_EQ(RowText(app.screen, 25, 1, 36), kKeyHelp); })
      .Key(13)
      .Check(Shows(" Wollen Sie die Datei wirklich löschen ? "))
      .Text("J");
  Dispatch(app, codes::kDeleteCatalogue);
  // False for the whole "or" means that none of the three files is left.
  EXPECT_FALSE(Exists("C.BIB") || Exists("C.TAG") || Exists("C.MAR"));
  EXPECT_TRUE(Exists("B.BIB") && Exists("B.TAG") && Exists("B.MAR"));
  EXPECT_EQ(app.session.catalogue_name, "B.BIB");
  EXPECT_TRUE(app.screen.SaveAll() == before);
}

TEST_F(CatalogueCommandsTest, DeletingACatalogueWithoutMarkFileDeletesWhatThereIs) {
  OpenB(1);
  // Taken away before the command, so that the delete meets a catalogue with only two of its
  // files.
  fs::remove(dir.Path() / "C.MAR");
  terminal.Key(13).Text("J");
  Dispatch(app, "14");
  EXPECT_FALSE(Exists("C.BIB") || Exists("C.TAG") || Exists("C.MAR"));
  EXPECT_EQ(app.session.catalogue_name, "B.BIB");
}

TEST_F(CatalogueCommandsTest, DeletingIsAbandonedOnNo) {
  OpenB(1);
  // The same path as a confirmed delete up to the question; only the answer differs.
  terminal.Key(13).Text("N");
  Dispatch(app, codes::kDeleteCatalogue);
  EXPECT_TRUE(Exists("C.BIB") && Exists("C.TAG") && Exists("C.MAR"));
}

TEST_F(CatalogueCommandsTest, RenameReplacesTheTypedExtension) {
  OpenB(2);
  terminal.Text("NEU.XYZ").Key(13);
  Dispatch(app, codes::kRenameCatalogue);
  // "NEU.XYZ" loses its extension, and the stem NEU is given to the three files.
  EXPECT_TRUE(Exists("NEU.BIB") && Exists("NEU.MAR") && Exists("NEU.TAG"));
  EXPECT_FALSE(Exists("B.BIB") || Exists("B.MAR") || Exists("B.TAG"));
  EXPECT_EQ(app.session.catalogue_name, "NEU.BIB");
  // A rename reopens the catalogue at its first card, so the card moves from 2 to 0 and the author
  // shown is Fontane.
  EXPECT_EQ(app.session.current_card, 0);
  EXPECT_EQ(Author(), "Fontane, Theodor");
}

TEST_F(CatalogueCommandsTest, RenameOntoAnExistingCatalogueIsRefused) {
  OpenB(2);
  terminal.Text("C").Key(13).Check(Shows("Die Datei existiert bereits !")).Key(13);
  Dispatch(app, codes::kRenameCatalogue);
  EXPECT_EQ(terminal.Bells(), 1);
  // The two catalogues have different counts, 0 and 2 as last index, so an overwritten or swapped
  // count file would be noticed.
  EXPECT_EQ(ReadLastIndex("C.BIB"), 0);
  EXPECT_EQ(ReadLastIndex("B.BIB"), 2);
  EXPECT_EQ(app.session.catalogue_name, "B.BIB");
}

TEST_F(CatalogueCommandsTest, RenameThatFailsPutsEveryNameBack) {
  OpenB(2);
  // A file cannot be renamed onto a directory, so the rename of B.TAG fails while the names
  // NEU.BIB and NEU.MAR are still free.
  fs::create_directory(dir.Path() / "NEU.TAG");  // the count file cannot take this name
  terminal.Text("NEU").Key(13);
  EXPECT_THROW(Dispatch(app, codes::kRenameCatalogue), RunTimeError);
  EXPECT_TRUE(Exists("B.BIB") && Exists("B.MAR") && Exists("B.TAG"));
  // NEU.TAG is left out because the directory made above still has that name.
  EXPECT_FALSE(Exists("NEU.BIB") || Exists("NEU.MAR"));
}

// A typed name is a file name in the catalogue's directory: one with a directory part or with
// nothing before its dot would make ".BIB", ".TAG" and ".MAR" (hidden) or leave the directory.
TEST_F(CatalogueCommandsTest, NamesWithADirectoryOrNoStemAreRefused) {
  OpenB(2);
  int refusals = 0;
  // Code 15 renames and 410 exports; the three commands ask for a file name and must refuse the
  // same four forms.
  for (const char* code : {"15", "12", "410"}) {
    for (const char* typed : {"../X", ".X", "a/b", ".."}) {
      terminal.Text(typed).Key(13).Check(Shows("Ungültiger Dateiname !")).Key(13);
      Dispatch(app, code);
      ++refusals;
      // Checked in each round, since unused keys would otherwise run into the next command and
      // blur which name failed.
      EXPECT_TRUE(terminal.ScriptDone()) << code << " " << typed;
    }
  }
  // One bell for each refusal: 3 commands times 4 names gives 12.
  EXPECT_EQ(terminal.Bells(), refusals);
  // Scans the directory itself, so a hidden file is found whichever extension it was given.
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
  EXPECT_FALSE(Exists("../X.BIB") || Exists("a/b.BIB"));
  EXPECT_EQ(app.session.catalogue_name, "B.BIB");
  EXPECT_EQ(ReadLastIndex("B.BIB"), 2);
}

TEST_F(CatalogueCommandsTest, RenameWithoutCatalogue) {
  StartUp(app);
  terminal.Check(Shows("Keine Datei in Bearbeitung.")).Key(13);
  Dispatch(app, codes::kRenameCatalogue);
  EXPECT_TRUE(terminal.ScriptDone());
}

TEST_F(CatalogueCommandsTest, InfoWindowShowsTheCardCount) {
  OpenB(0);
  app.printer.SetTarget("/dev/usb/lp0");
  const ScreenSnapshot before = app.screen.SaveAll();
  terminal
      .Check([&] {
        EXPECT_EQ(RowText(app.screen, 8, 18, 62), "┌" + Repeat("─", 43) + "┐");
        EXPECT_EQ(RowText(app.screen, 9, 22, 52), "    Informationsservice: BUKIVA");
        // Three cards, so the window shows the last index 2 plus one, right-aligned in columns 55
        // to 60.
        EXPECT_EQ(RowText(app.screen, 11, 20, 60), "Anzahl der Karteikarten......... :      3");
        // The drive figures depend on the machine; their lines stay inside the frame.
        EXPECT_NE(RowText(app.screen, 13, 19, 61).find("Max.Kartenanzahl auf Daten"),
                  std::string::npos);
        EXPECT_NE(RowText(app.screen, 14, 19, 61).find("Maximale Neueinträge"), std::string::npos);
        // The figures in these rows vary in length; the frame must still stand at column 62.
        EXPECT_EQ(RowText(app.screen, 15, 62, 62), "│");
        EXPECT_EQ(RowText(app.screen, 15, 20, 60), "Maximaler Sollwert an Einträgen. : 200000");
        // 63 is 3 * 16 + 15, foreground 15 on background 3, over the full 45 columns of the
        // window.
        EXPECT_EQ(AttrRow(app.screen, 12, 18, 62), "63*45");
        EXPECT_EQ(RowText(app.screen, 16, 20, 48), "Druckausgabe an: /dev/usb/lp0");
        EXPECT_EQ(RowText(app.screen, 17, 18, 62), "└" + Repeat("─", 43) + "┘");
      })
      .Key(13);
  Dispatch(app, codes::kInfoKey);
  EXPECT_TRUE(app.screen.SaveAll() == before);
  EXPECT_EQ(app.loop.menu_to_open, 6);

  // An empty name stands for no open catalogue, and the count must then be 0 although B.BIB is
  // still on the disk.
  app.session.catalogue_name.clear();
  // A blank closes the window as well as Enter did above.
  terminal.Check([&] { EXPECT_EQ(RowText(app.screen, 11, 55, 60), "     0"); }).Key(' ');
  Dispatch(app, codes::kInfo);
}

}  // namespace
}  // namespace bukiva::test
