// Printing when it cannot: no catalogue, a printer that is not ready, a printer that fails in
// the middle of a job, a catalogue file that fails to read, and the spooler targets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/program.hh"
#include "text/cp437.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/process_group.hh"
#include "tests/support/screen_text.hh"

namespace bukiva::test {
namespace {

const char* const kSheetChange = "Legen Sie bitte ein neues Blatt ein !";

class PrintFailureTest : public AppTest {
 protected:
  void Open(int cards) {
    std::vector<CardRecord> records;
    for (int k = 0; k < cards; ++k) records.push_back(Card("Müller " + std::to_string(k), "Tür"));
    MakeCatalogue("B.BIB", records, std::vector<int>(cards, 1));
    MakeProfile("B.BIB", 0);
    StartUp(app);
  }
  // A message box with the text is waiting; confirm it.
  void ExpectMessage(const std::string& text) {
    terminal.Check([this, text] { EXPECT_TRUE(ScreenContains(app.screen, text)) << text; }).Key(13);
  }
  // The error window is waiting at the bottom of the screen; answer it with a key.
  void ExpectErrorWindow() {
    terminal
        .Check([this] {
          EXPECT_EQ(RowText(app.screen, 23, 3, 39), "FEHLER beim Zugriff auf den Drucker !");
          EXPECT_EQ(RowText(app.screen, 25, 24, 56), "< Bitte beliebige Taste drücken >");
          EXPECT_EQ(RowText(app.screen, 21, 1, 2), "╔═");
          EXPECT_EQ(RowText(app.screen, 25, 80, 80), "╝");
          EXPECT_EQ(AttrAt(app.screen, 1, 21), 112);
          EXPECT_EQ(AttrAt(app.screen, 40, 23), 112);
          EXPECT_EQ(AttrAt(app.screen, 30, 25), 112);
        })
        .Key('x');
  }
};

TEST_F(PrintFailureTest, NoCatalogueComesBeforeThePrinterCheck) {
  app.printer.SetTarget("missing/dir/PRN.TXT");
  for (const char* code : {codes::kPrintCard, codes::kPrintAllCards, codes::kPrintMarkedCards,
                           codes::kPrintTitleList, codes::kPrintMarkedTitleList}) {
    ExpectMessage("Keine Datei in Bearbeitung.");
    Dispatch(app, code);
    EXPECT_EQ(app.loop.menu_to_open, 5);
  }
  EXPECT_TRUE(terminal.ScriptDone());
}

TEST_F(PrintFailureTest, PrinterNotReadyPrintsNothing) {
  Open(2);
  // A missing device is not created as a plain file, not even by root.
  const char* const missing_device = "/dev/bukiva-no-such-printer";
  for (const char* target :
       {"missing/PRN.TXT", missing_device, "|no-such-spooler-bukiva", "|"}) {
    app.printer.SetTarget(target);
    ExpectMessage("Der Drucker ist nicht bereit !");
    Dispatch(app, codes::kPrintTitleList);
  }
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_FALSE(std::filesystem::exists("missing"));
  EXPECT_FALSE(std::filesystem::exists(missing_device));
}

// The FIFO's reader goes away while the user changes the first sheet: the second sheet fails,
// the window shows, and after a key the job has ended with the screen as before.
TEST_F(PrintFailureTest, ReaderOfAFifoGoesAwayInTheMiddleOfAJob) {
  Open(6);
  ASSERT_EQ(mkfifo("LP", 0600), 0);
  // No reader yet: not ready (and no waiting for one).
  app.printer.SetTarget("LP");
  ExpectMessage("Der Drucker ist nicht bereit !");
  Dispatch(app, codes::kPrintAllCards);

  int reader = open("LP", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string first_sheet;
  terminal
      .Check([&] {
        EXPECT_TRUE(ScreenContains(app.screen, kSheetChange));
        char buffer[8192];
        ssize_t n;
        while ((n = read(reader, buffer, sizeof buffer)) > 0) first_sheet.append(buffer, n);
        close(reader);
      })
      .Key(13);
  ExpectErrorWindow();
  const ScreenSnapshot before = app.screen.SaveAll();
  Dispatch(app, codes::kPrintAllCards);
  EXPECT_TRUE(terminal.ScriptDone());  // no second sheet change after the failure
  EXPECT_TRUE(app.screen.SaveAll() == before) << DumpScreen(app.screen);
  EXPECT_NE(first_sheet.find("    Datensatz.....: 2\r\n"), std::string::npos);
  EXPECT_EQ(first_sheet.find("    Datensatz.....: 3\r\n"), std::string::npos);
}

// A full device: the failure shows at the job's end, when the text goes out.
TEST_F(PrintFailureTest, FullDeviceShowsTheErrorWindow) {
  Open(1);
  app.printer.SetTarget("/dev/full");
  ExpectErrorWindow();
  Dispatch(app, codes::kPrintCard);
  EXPECT_TRUE(terminal.ScriptDone());
}

// A file printer on a disk that is full (here: a file size limit): the failure shows before
// the first sheet change, not after the user has changed paper for the whole job.
TEST_F(PrintFailureTest, FullDiskBehindAFileFailsAtTheFirstSheet) {
  Open(6);
  app.printer.SetTarget("PRN.TXT");
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const sighandler_t old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = before;
  tiny.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  ExpectErrorWindow();
  Dispatch(app, "52");
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(terminal.ScriptDone());  // no sheet change was asked
}

// A count file that promises more cards than the card file holds: what was read is printed,
// then the missing card ends the job through the window.
TEST_F(PrintFailureTest, FailedReadEndsTheJobThroughTheErrorWindow) {
  Open(2);
  dir.WriteFile("B.TAG", "4\r\n");
  app.printer.SetTarget("PRN.TXT");
  ExpectErrorWindow();
  Dispatch(app, codes::kPrintTitleList);
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(dir.ReadFile("PRN.TXT"), "Karteikarten-Titel\r\n" + std::string(75, '-') + "\r\n" +
                                         Cp("Müller 0,Tür\r\n") + Cp("Müller 1,Tür\r\n"));
}

TEST_F(PrintFailureTest, MissingCardFileShowsTheErrorWindow) {
  Open(2);
  std::filesystem::remove("B.BIB");
  app.printer.SetTarget("PRN.TXT");
  ExpectErrorWindow();
  Dispatch(app, codes::kPrintCard);
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(dir.ReadFile("PRN.TXT"), "");
}

// One spooler run per job; the text arrives in UTF-8 with LF line ends and the form feed.
// Quoting keeps a blank inside a word, and the printed text never reaches a shell.
TEST_F(PrintFailureTest, SpoolerGetsUtf8OneRunPerJob) {
  Open(62);
  app.printer.SetTarget("|sh -c 'cat >> \"$0\"' \"SPOOL OUT.TXT\"");
  terminal.Check([this] { EXPECT_TRUE(ScreenContains(app.screen, kSheetChange)); }).Key(27);
  Dispatch(app, codes::kPrintTitleList);
  Dispatch(app, codes::kPrintCard);
  EXPECT_TRUE(terminal.ScriptDone());
  const std::string text = dir.ReadFile("SPOOL OUT.TXT");
  const std::string start = "Karteikarten-Titel\n" + std::string(75, '-') + "\nMüller 0,Tür\n";
  EXPECT_EQ(text.substr(0, start.size()), start);
  EXPECT_NE(text.find("Müller 60,Tür\n\f\nKarteikarten-Titel\n"), std::string::npos);
  EXPECT_NE(text.find("Müller 61,Tür\n    Autor.........: Müller 0\n"), std::string::npos);
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

// A spooler that never reads and never ends: the box shows while the job waits for it, Esc
// gives the job up, the error window follows, and the spooler's process group is gone.
TEST_F(PrintFailureTest, HangingSpoolerIsGivenUpWithEsc) {
  Open(2);
  app.printer.SetTarget("|sh -c 'echo $$ > PID; sleep 100 & wait'");
  const ScreenSnapshot before = app.screen.SaveAll();
  terminal
      .Check([this] {
        EXPECT_EQ(RowText(app.screen, 13, 21, 60), "Warte auf den Drucker... (Esc bricht ab)");
        EXPECT_EQ(RowText(app.screen, 12, 19, 19), "┌");
        EXPECT_EQ(RowText(app.screen, 14, 62, 62), "┘");
        EXPECT_EQ(AttrAt(app.screen, 30, 13), 112);
        // The spooler is under way before it is given up.
        std::error_code missing;
        for (int i = 0; i < 1000; ++i) {
          const auto size = std::filesystem::file_size("PID", missing);
          if (!missing && size > 0) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      })
      .Key(27);
  ExpectErrorWindow();
  Dispatch(app, "51");
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_TRUE(app.screen.SaveAll() == before) << DumpScreen(app.screen);
  const pid_t group = std::stoi(dir.ReadFile("PID"));
  EXPECT_TRUE(ProcessGroupGone(group)) << "a process of the spooler is left";
}

TEST_F(PrintFailureTest, SpoolerWithExitStatusNotZeroIsAFailedWrite) {
  Open(1);
  app.printer.SetTarget("|false");
  ExpectErrorWindow();
  Dispatch(app, codes::kPrintMarkedTitleList);
  EXPECT_TRUE(terminal.ScriptDone());
}

}  // namespace
}  // namespace bukiva::test
