// The five print jobs, byte for byte on a file printer: card blocks, title lines, headings,
// blank lines, form feeds and the sheet changes (answered with Esc, which does not cancel).
#include <gtest/gtest.h>

#include "app/program.hh"
#include "text/cp437.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/screen_text.hh"

namespace bukiva::test {
namespace {

// Has to stay above the headings and kCases: they are built at program start by calling Lines, and
// globals of one file are initialised in the order they are defined.
const std::string kCrLf = "\r\n";
// The form feed stands on a line of its own, with a line end after it.
const std::string kFormFeed = "\f\r\n";
const char* const kNewSheetQuestion = "Legen Sie bitte ein neues Blatt ein !";

// Takes UTF-8 and gives the bytes expected in the file: code page 437, with CR LF after the last
// line too.
std::string Lines(std::initializer_list<std::string> utf8) {
  std::string bytes;
  for (const std::string& line : utf8) bytes += Cp(line) + kCrLf;
  return bytes;
}
std::string Empty(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += kCrLf;
  return bytes;
}

// Card k of the small catalogues: author "Autor k", title "Titel k", the rest empty; card 1
// fills every field (umlauts included) except the volume.
CardRecord TestCard(int k) {
  CardRecord c = Card("Autor " + std::to_string(k), "Titel " + std::to_string(k));
  if (k == 1) {
    // In the order of the card's fields, which differs from the printed order: after the ISBN
    // comes the year here, but the Standort in Block. A missing entry at the end would be a null
    // pointer, so the list must grow with kFieldCount.
    const char* values[kFieldCount] = {"Böll, Heinrich",
                                       "Ansichten eines Clowns",
                                       "Roman",
                                       "dtv",
                                       "Erzählung",
                                       "Kiepenheuer",
                                       "",
                                       "3-423-00400-0",
                                       "1963",
                                       "12",
                                       "287",
                                       "9,80",
                                       "Regal 2",
                                       "Jürgen",
                                       "1.3.93",
                                       "Anna",
                                       "2.2.93",
                                       "signiert",
                                       "Umschlag fleckig"};
    for (int f = 0; f < kFieldCount; ++f) c.fields[f] = Cp(values[f]);
  }
  return c;
}

// The block of TestCard(number - 1) from line `from` on.
std::string Block(int number, int from = 1) {
  // Printed record numbers count from 1, cards from 0: Block(2) is the fully filled TestCard(1).
  const int k = number - 1;
  const bool full = k == 1;
  // Gives the value for the full card and nothing for the others, whose labels are still printed,
  // with the blank after the colon.
  auto v = [full](const char* text) { return std::string(full ? text : ""); };
  const std::string lines[23] = {
      "    Datensatz.....: " + std::to_string(number),
      "",
      "    Autor.........: " + (full ? "Böll, Heinrich" : "Autor " + std::to_string(k)),
      "    Titel.........: " + (full ? "Ansichten eines Clowns" : "Titel " + std::to_string(k)),
      "    Untertitel....: " + v("Roman"),
      "    Reihe.........: " + v("dtv"),
      "    Sachgebiet....: " + v("Erzählung"),
      "    Verlag........: " + v("Kiepenheuer"),
      "    Band..........: ",
      "",
      "    ISBN..........: " + v("3-423-00400-0"),
      "    Standort......: " + v("Regal 2"),
      "    Jahr..........: " + v("1963"),
      "    Geliehen von..: " + v("Jürgen"),
      "    Auflage.......: " + v("12"),
      "    Rückgabetermin: " + v("1.3.93"),
      "    Seiten........: " + v("287"),
      "    Verliehen an..: " + v("Anna"),
      "    Preis.........: " + v("9,80"),
      "    Verliehen am..: " + v("2.2.93"),
      "",
      "    Bemerkung.....: " + v("signiert"),
      "                    " + v("Umschlag fleckig"),
  };
  std::string bytes;
  // `from` counts from 1, so 3 leaves out the record number and the blank line below it, and 21 of
  // the 23 lines remain.
  for (int i = from - 1; i < 23; ++i) bytes += Cp(lines[i]) + kCrLf;
  return bytes;
}

std::string Title(int k) {
  // Author and title are joined by a bare comma, and a comma inside the author is kept as it is.
  return k == 1 ? Lines({"Böll, Heinrich,Ansichten eines Clowns"})
                : Lines({"Autor " + std::to_string(k) + ",Titel " + std::to_string(k)});
}
// Both ends are included: Titles(0, 60) is 61 lines.
std::string Titles(int from, int to) {
  std::string bytes;
  for (int k = from; k <= to; ++k) bytes += Title(k);
  return bytes;
}
const std::string kListHeading = Lines({"Karteikarten-Titel", std::string(75, '-')});
// The rule is 79 dashes wide here, against 75 in the plain title list.
const std::string kMarkedHeading =
    Lines({"Liste der Titel aller markierten Karten", std::string(79, '-')});

// The AUSDRUCKEN code of job 1-5.
const char* PrintCode(int job) {
  static constexpr const char* kCodes[] = {codes::kPrintCard, codes::kPrintAllCards,
                                           codes::kPrintMarkedCards, codes::kPrintTitleList,
                                           codes::kPrintMarkedTitleList};
  // Jobs count from 1 in the order of kCodes; there is no range check, so 0 or 6 would read
  // outside the array.
  return kCodes[job - 1];
}

struct JobCase {
  const char* name;
  int job;
  int cards;
  // One word per card, where 1 is a mark; left empty for the jobs that don't look at marks.
  std::vector<int> marks;
  // Counts from 0, so current 1 prints Block(2, 3).
  int current;
  // How many times the job must ask for a new sheet; the test queues one answer for each.
  int sheet_changes;
  std::string expected;
};

std::vector<int> MarkedBetween(int cards, int from, int to) {
  std::vector<int> marks(cards, 0);
  // Both ends are included and `to` must be below `cards`, as the index is unchecked.
  // MarkedBetween(60, 2, 59) marks 58 cards.
  for (int k = from; k <= to; ++k) marks[k] = 1;
  return marks;
}

// The cases sit on the edges of a sheet. All cards go two to a sheet, so 3 cards ask once and 4
// ask twice, the second time after the last card. The title list breaks after 61 titles and
// repeats its heading even if none follows; the marked list breaks after 57, so cards 2 to 58 fill
// the first sheet and 59 starts the next. Marked cards get blank lines or a form feed between
// blocks but nothing after the last one.
const JobCase kCases[] = {
    {"CurrentCardLines3To23", 1, 3, {}, 1, 0, Block(2, 3)},
    {"AllCardsOdd",
     2,
     3,
     {},
     0,
     1,
     Block(1) + Empty(7) + Block(2) + Empty(1) + Block(3) + Empty(7)},
    {"AllCardsEvenEndsWithSheetChange",
     2,
     4,
     {},
     0,
     2,
     Block(1) + Empty(7) + Block(2) + Empty(1) + Block(3) + Empty(7) + Block(4) + Empty(1)},
    {"AllCardsEmptyCatalogue", 2, 0, {}, 0, 0, ""},
    // A mark word of 2 is not a mark.
    {"MarkedCardsOneMarked", 3, 3, {0, 2, 1}, 0, 0, Block(3)},
    {"MarkedCardsThree",
     3,
     5,
     {0, 1, 0, 1, 1},
     0,
     1,
     Block(2) + Empty(4) + Block(4) + kFormFeed + Block(5)},
    {"TitleList61", 4, 61, {}, 0, 1, kListHeading + Titles(0, 60) + kFormFeed + kListHeading},
    {"TitleList62",
     4,
     62,
     {},
     0,
     1,
     kListHeading + Titles(0, 60) + kFormFeed + kListHeading + Title(61)},
    {"TitleListEmptyCatalogue", 4, 0, {}, 0, 0, kListHeading},
    {"MarkedTitleListNoneMarked", 5, 3, {0, 0, 0}, 0, 0, kMarkedHeading},
    {"MarkedTitleList58", 5, 60, MarkedBetween(60, 2, 59), 0, 1,
     kMarkedHeading + Titles(2, 58) + kFormFeed + kMarkedHeading + Title(59)},
};

void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

class PrintJobTest : public AppTest, public ::testing::WithParamInterface<JobCase> {
 protected:
  void Open(int cards, const std::vector<int>& marks, int current) {
    std::vector<CardRecord> records;
    for (int k = 0; k < cards; ++k) records.push_back(TestCard(k));
    MakeCatalogue("B.BIB", records, marks);
    MakeProfile("B.BIB", current);
    // The files have to be in place before StartUp opens them.
    if (cards > 0) {
      StartUp(app);
    } else {
      app.session.catalogue_name = "B.BIB";  // shown, an empty catalogue asks for a first card
    }
    app.printer.SetTarget("PRN.TXT");
  }
};

TEST_P(PrintJobTest, PrintsExactlyTheText) {
  const JobCase& c = GetParam();
  Open(c.cards, c.marks, c.current);
  for (int i = 0; i < c.sheet_changes; ++i) {
    terminal.Check([this] { EXPECT_TRUE(ScreenContains(app.screen, kNewSheetQuestion)); }).Key(27);
  }
  // Taken after Open and before the job, since the sheet boxes must be gone again when it ends.
  const ScreenSnapshot before = app.screen.SaveAll();
  Dispatch(app, PrintCode(c.job));
  EXPECT_TRUE(terminal.ScriptDone());
  EXPECT_EQ(dir.ReadFile("PRN.TXT"), c.expected);
  EXPECT_TRUE(app.screen.SaveAll() == before) << DumpScreen(app.screen);
  // Menu 5 is the one to open next, after a job without output as well.
  EXPECT_EQ(app.loop.menu_to_open, 5);
}

INSTANTIATE_TEST_SUITE_P(Jobs, PrintJobTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Borrows Open for tests without a parameter; they run through TEST_F, so GetParam must not be
// called in them.
class PrintSheetTest : public PrintJobTest {};

// The box of the sheet change in the message colours. (That the sheet reaches a device before
// the box shows is tested with a FIFO among the failures.)
TEST_F(PrintSheetTest, SheetChangeInTheMessageColours) {
  // Three cards give exactly one sheet change, which matches the single key in the script.
  Open(3, {}, 0);
  app.session.colours.message_foreground = 14;
  app.session.colours.message_background = 1;
  terminal
      .Check([this] {
        // A box 39 wide starts after (80 - 39) / 2 = 20 columns, and border and blank put the text
        // at column 22. Its 37 characters end at column 58.
        const int column = (80 - 39) / 2 + 2;
        EXPECT_EQ(RowText(app.screen, 12, column, column + 36), kNewSheetQuestion);
        // The foreground is the low half of the attribute and the background the high half: 14 +
        // 16 = 30.
        EXPECT_EQ(AttrAt(app.screen, column, 12), 14 + 16 * 1);
      })
      .Key(13);
  Dispatch(app, codes::kPrintAllCards);
  EXPECT_TRUE(terminal.ScriptDone());
}

// Printing appends to what an earlier job (or run) left in the file.
TEST_F(PrintSheetTest, TwoJobsAppend) {
  Open(1, {}, 0);
  dir.WriteFile("PRN.TXT", "alt\r\n");
  Dispatch(app, codes::kPrintTitleList);
  Dispatch(app, codes::kPrintCard);
  // The second job follows the first directly, with no form feed or blank line between them.
  EXPECT_EQ(dir.ReadFile("PRN.TXT"), "alt\r\n" + kListHeading + Title(0) + Block(1, 3));
}

}  // namespace
}  // namespace bukiva::test
