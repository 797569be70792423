// Imports of other programs' real export files (tests/fixtures/import), checked field by
// field, and of files in other encodings or of the wrong shape.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/pipeline_stage.hh"
#include "files/catalogue_files.hh"
#include "text/cp437.hh"
#include "tests/support/cli_run.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva::cli {
namespace {

using namespace std::string_literals;
using test::ReadCards;
using test::RunCli;
using test::TempDir;

std::string Fixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(BUKIVA_SOURCE_DIR) / "tests/fixtures/import" / name,
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The text without its line `line` (counted from 1).
std::string WithoutLine(const std::string& text, int line) {
  size_t start = 0;
  for (int i = 1; i < line; ++i) start = text.find('\n', start) + 1;
  return text.substr(0, start) + text.substr(text.find('\n', start) + 1);
}

using CardFields = std::map<CardField, std::string>;  // every field that is not empty, as UTF-8

struct ProgramCase {
  std::string file;
  int cut_line;  // the row cut short, 0 when there is none
  std::string recognised;
  std::vector<CardFields> cards;
};

const ProgramCase kPrograms[] = {
    {"goodreads_library_export.csv", 6, "Goodreads",
     {{{kAuthor, "Tolkien, J.R.R."}, {kTitle, "The Fellowship of the Ring"},
       {kSeries, "The Lord of the Rings"}, {kVolume, "1"}, {kIsbn, "9780618346257"},
       {kPublisher, "Houghton Mifflin Harcourt"}, {kPages, "398"}, {kYear, "2003"},
       {kSubject, "fantasy, klassiker"}, {kRemark1, "Geschenk von Anna"}},
      {{kAuthor, "Pratchett, Terry; Neil Gaiman"}, {kTitle, "Good Omens"},
       {kSubtitle, "The Nice and Accurate Prophecies of Agnes Nutter, "}, {kIsbn, "9780060853983"},
       {kPublisher, "William Morrow"}, {kPages, "491"}, {kYear, "2006"}, {kSubject, "to-read"}},
      {{kAuthor, "Bulgakov, Mihail"}, {kTitle, "Master i Margarita"}, {kPublisher, "Azbuka"},
       {kPages, "512"}, {kYear, "2014"}},
      {{kAuthor, "Collins, Suzanne"}, {kTitle, "The Hunger Games"}, {kSeries, "The Hunger Games"},
       {kVolume, "1"}, {kIsbn, "9780439023481"}, {kPublisher, "Scholastic Press"}, {kPages, "374"},
       {kYear, "2008"}}}},
    {"librarything_export.csv", 4, "LibraryThing",
     {{{kAuthor, "Knuth, Donald E."}, {kTitle, "The Art of Computer Programming, Volume 1"},
       {kSubtitle, "Fundamental Algorithms"}, {kPublisher, "Addison-Wesley Professional"},
       {kYear, "1997"}, {kEdition, "3"}, {kPages, "672"}, {kIsbn, "0201896834"},
       {kSubject, "programming, algorithms"}},
      {{kAuthor, "Kernighan, Brian W.; Ritchie, Dennis M."}, {kTitle, "The C Programming Language"},
       {kPublisher, "Prentice Hall"}, {kYear, "1988"}, {kEdition, "2"}, {kPages, "274"},
       {kIsbn, "0131103628"}, {kSubject, "programming, c"}},
      {{kAuthor, "Eco, Umberto"}, {kTitle, "Der Name der Rose"}, {kPublisher, "Hanser"},
       {kYear, "1982"}, {kPages, "651"}, {kIsbn, "3446136649"}, {kSubject, "roman"},
       {kLentTo, "Anna Schmidt"}, {kLentOn, "2024-03-01"}, {kReturnDate, "2024-04-01"}},
      {{kAuthor, "Dostoevskij, Fedor Mihajlovic"}, {kTitle, "Prestuplenie i nakazanie"},
       {kPublisher, "Azbuka"}, {kYear, "2015"}, {kPages, "608"}, {kIsbn, "9785389062183"}}}},
    {"librarything_export.tsv", 4, "LibraryThing",
     {{{kAuthor, "Kernighan, Brian W.; Pike, Rob"}, {kTitle, "The Practice of Programming"},
       {kPublisher, "Addison-Wesley"}, {kYear, "1999"}, {kPages, "288"}, {kIsbn, "020161586X"},
       {kSubject, "programming"}},
      {{kAuthor, "Homeros"}, {kTitle, "Ilias"}, {kPublisher, "Oxford University Press"},
       {kYear, "1920"}, {kPages, "432"}, {kIsbn, "0198145292"}, {kSubject, "epos"}}}},
    {"librarything_export.json", 0, "LibraryThing",
     {{{kAuthor, "Knuth, Donald E."}, {kTitle, "The Art of Computer Programming, Volume 1"},
       {kSubtitle, "Fundamental Algorithms"}, {kPublisher, "Addison-Wesley Professional"},
       {kYear, "1997"}, {kEdition, "3"}, {kPages, "672"}, {kIsbn, "0201896834"},
       {kSubject, "programming; algorithms"}},
      {{kAuthor, "xia mu, shu shi"}, {kTitle, "wu beiha maodearu"}, {kPublisher, "yan bo shu dian"},
       {kYear, "1905"}, {kPages, "554"}, {kIsbn, "4003101014"}, {kSubject, "roman; japan"}},
      {{kAuthor, "Abelson, Harold"}, {kTitle, "Structure and Interpretation of Computer Programs"},
       {kPublisher, "The MIT Press"}, {kYear, "1996"}, {kEdition, "2"}, {kPages, "657"}}}},
    {"calibre_catalog.csv", 5, "Calibre",
     {{{kAuthor, "Pratchett, Terry; Gaiman, Neil"}, {kTitle, "Good Omens"},
       {kSubtitle, "The Nice and Accurate Prophecies of Agnes Nutter, "}, {kIsbn, "9780060853983"},
       {kPublisher, "William Morrow"}, {kYear, "2006"}, {kSubject, "Fantasy, Humor"}},
      {{kAuthor, "Pratchett, Terry"}, {kTitle, "Equal Rites"}, {kSeries, "Discworld"},
       {kVolume, "3"}, {kIsbn, "9780552166669"}, {kPublisher, "Corgi"}, {kSubject, "Fantasy"}},
      {{kAuthor, "Omeros"}, {kTitle, "Odysseia"}, {kSeries, "Homerou epe"}, {kVolume, "2.5"},
       {kPublisher, "Oxford"}, {kYear, "1920"}, {kSubject, "Epos"}}}},
    {"calibre_list.json", 0, "Calibre",
     {{{kAuthor, "Pratchett, Terry; Gaiman, Neil"}, {kTitle, "Good Omens"},
       {kSubtitle, "The Nice and Accurate Prophecies of Agnes Nutter, "}, {kIsbn, "9780060853983"},
       {kPublisher, "William Morrow"}, {kYear, "2006"}, {kSubject, "Fantasy; Humor"}},
      {{kAuthor, "Tolstoj, Lev"}, {kTitle, "Vojna i mir"}, {kSeries, "Klassika"}, {kVolume, "2"},
       {kIsbn, "9785170906306"}, {kPublisher, "AST"}, {kSubject, "Roman; Klassiker"}}}},
    {"android_books.csv", 4, "Android-Buchsammlung",
     {{{kAuthor, "Pratchett, Terry; Gaiman, Neil"}, {kTitle, "Good Omens"}, {kIsbn, "0060853980"},
       {kPublisher, "William Morrow"}, {kYear, "2006"}, {kPages, "432"}, {kPrice, "7.99"},
       {kLocation, "Regal 2"}, {kSubject, "Fantasy"}, {kRemark1, "signiert"}},
      {{kAuthor, "Pratchett, Terry"}, {kTitle, "Equal Rites"}, {kSeries, "Discworld"},
       {kVolume, "3"}, {kIsbn, "0552131059"}, {kPublisher, "Corgi"}, {kYear, "1987"},
       {kPages, "240"}, {kPrice, "4.99"}, {kLocation, "Regal 2"}, {kLentTo, "Bernd"}},
      {{kAuthor, "lu, xun"}, {kTitle, "a Q zheng chuan"}, {kIsbn, "7020008240"},
       {kPublisher, "ren min wen xue chu ban she"}, {kYear, "1981"}, {kPages, "120"},
       {kLocation, "Karton 3"}, {kSubject, "Klassiker"}}}},
};

TEST(ImportProgramsTest, ExportsOfOtherProgramsArriveFieldByField) {
  for (const ProgramCase& c : kPrograms) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    const std::string content = Fixture(c.file);
    ASSERT_FALSE(content.empty());
    if (c.cut_line > 0) {
      // The row cut short stops the whole import before anything is written.
      dir.WriteFile(c.file, content);
      const auto refused = RunCli({"import", c.file, "NEU"});
      EXPECT_EQ(refused.status, 2);
      EXPECT_NE(refused.err.find("Zeile " + std::to_string(c.cut_line) + ": 4 von "),
                std::string::npos) << refused.err;
      EXPECT_NE(refused.err.find("nichts übernommen"), std::string::npos) << refused.err;
      EXPECT_FALSE(std::filesystem::exists("NEU.BIB"));
      EXPECT_FALSE(std::filesystem::exists("NEU.TAG"));
      dir.WriteFile(c.file, WithoutLine(content, c.cut_line));
    } else {
      dir.WriteFile(c.file, content);
    }
    const auto imported = RunCli({"import", c.file, "NEU"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.err.find("Spalten von " + c.recognised + " erkannt"), std::string::npos)
        << imported.err;
    const std::vector<CardRecord> cards = ReadCards("NEU.BIB");
    ASSERT_EQ(cards.size(), c.cards.size());
    for (size_t k = 0; k < cards.size(); ++k) {
      for (int field = 0; field < kFieldCount; ++field) {
        const auto expected = c.cards[k].find(static_cast<CardField>(field));
        EXPECT_EQ(Utf8FromCp437(cards[k].fields[field]),
                  expected == c.cards[k].end() ? "" : expected->second)
            << "card " << k << ", field " << field;
      }
    }
  }
}

TEST(ImportProgramsTest, ChangesOfOtherScriptsAreReportedWithTheirLine) {
  TempDir dir;
  dir.WriteFile("gr.csv", WithoutLine(Fixture("goodreads_library_export.csv"), 6));
  const auto result = RunCli({"import", "gr.csv", "NEU"});
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char* piece :
       {"Zeile 4, Feld Titel: \"Мастер и Маргарита\" wird zu \"Master i Margarita\" (Zeichen ersetzt)",
        "Zeile 3, Feld Untertitel: \"The Nice and Accurate Prophecies of Agnes Nutter, Witch\" "
        "wird zu \"The Nice and Accurate Prophecies of Agnes Nutter, \" (gekürzt auf 50 Zeichen)"}) {
    EXPECT_NE(result.err.find(piece), std::string::npos) << piece << "\n" << result.err;
  }
}

TEST(ImportEncodingTest, WindowsSpreadsheetCsvIsReadAsWindows1252AndSaysSo) {
  TempDir dir;
  dir.WriteFile("excel.csv", Fixture("windows_excel.csv"));
  const auto result = RunCli({"import", "excel.csv", "NEU"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string note = "Datei ist kein UTF-8, als Windows-1252 gelesen";
  ASSERT_NE(result.err.find(note), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find(note), result.err.rfind(note));  // once
  // The byte Windows-1252 leaves undefined is dropped and shown, never echoed raw.
  EXPECT_NE(result.err.find("Zeile 3, Feld Titel: \"Weiß\\x81grau\" wird zu \"Weißgrau\""),
            std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\x81'), std::string::npos);
  const std::vector<CardRecord> cards = ReadCards("NEU.BIB");
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(Utf8FromCp437(cards[0].fields[kAuthor]), "Müller, Jürgen");
  EXPECT_EQ(Utf8FromCp437(cards[0].fields[kTitle]), "Ärger im Büro - Roman");
  EXPECT_EQ(Utf8FromCp437(cards[0].fields[kPrice]), "12,80 ");  // "€" needs more than 6 places
  EXPECT_EQ(Utf8FromCp437(cards[1].fields[kAuthor]), "Straße, Öde");
}

TEST(ImportEncodingTest, NamedEncodingsAndRawBytesInMessages) {
  struct Case {
    std::vector<std::string> options;
    std::string file;
    std::string author;  // UTF-8, as on the card
    std::string shown;   // a piece of standard error
  };
  const Case cases[] = {
      {{"--encoding", "latin1"}, "Autor\nM\xFCller \xA7 1\n", "Müller § 1", ""},
      {{"--encoding", "cp437"}, "Autor\nM\x81ller \xE1\n", "Müller ß", ""},
      {{"--encoding", "CP1252"}, "Autor\n\x84Zitat\x93\n", "\"Zitat\"", ""},
      {{"--encoding", "utf-8"}, "Autor\nM\xFCller\n", "Mller", "\"M\\xFCller\" wird zu \"Mller\""},
      {{}, "\xEF\xBB\xBF" "Autor\nÄrger\n", "Ärger", ""},
      {{}, "\xFF\xFE" "A\0u\0t\0o\0r\0\n\0\xC4\0r\0g\0e\0r\0\n\0"s, "Ärger", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    dir.WriteFile("in.csv", c.file);
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"in.csv", "NEU"});
    const auto result = RunCli(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Windows-1252 gelesen"), std::string::npos);
    EXPECT_EQ(Utf8FromCp437(ReadCards("NEU.BIB").at(0).fields[kAuthor]), c.author);
    EXPECT_NE(result.err.find(c.shown), std::string::npos) << result.err;
  }
  TempDir dir;
  dir.WriteFile("in.csv", "Autor\nA\n");
  const auto unknown = RunCli({"import", "--encoding", "ebcdic", "in.csv", "NEU"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("Unbekannte Kodierung \"ebcdic\""), std::string::npos);
}

TEST(ImportShapeTest, RowsOfTheWrongWidthAndSpreadsheetFiles) {
  TempDir dir;
  // Trailing delimiters and missing unnamed columns lose nothing and pass.
  dir.WriteFile("ok.csv", "Autor;Titel;\nA;B;\nC;D\nE;F;;;\n");
  ASSERT_EQ(RunCli({"import", "ok.csv", "NEU"}).status, 0);
  EXPECT_EQ(ReadCards("NEU.BIB").size(), 3u);
  // A value past the header, or a named column missing: each such row is named.
  dir.WriteFile("bad.csv", "Autor,Titel,Jahr\nA,B,1990\nC,D\nE,F,1991,x\nG,H,1992\n");
  const auto bad = RunCli({"import", "bad.csv", "NEU"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("Zeile 3: 2 von 3 Spalten"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("Zeile 4: 4 von 3 Spalten"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("2 Zeilen haben"), std::string::npos) << bad.err;
  EXPECT_EQ(ReadCards("NEU.BIB").size(), 3u);
  // A spreadsheet file, by its name or its first bytes, is refused with the way to a csv.
  dir.WriteFile("liste.xlsx", std::string("PK\x03\x04", 4) + "rest");
  dir.WriteFile("liste.csv", std::string("PK\x03\x04", 4) + "rest");
  for (const char* name : {"liste.xlsx", "liste.csv"}) {
    const auto refused = RunCli({"import", name, "NEU"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("als CSV (UTF-8) speichern"), std::string::npos) << refused.err;
  }
  EXPECT_EQ(RunCli({"import", "-f", "ods", "ok.csv", "NEU"}).status, 2);
  EXPECT_EQ(ReadCards("NEU.BIB").size(), 3u);
}

TEST(ImportPipelineTest, StagesKeepTheOrderAndHandOnAFailure) {
  std::vector<int> seen;
  {
    PipelineStage<std::vector<int>> stage([&seen](std::vector<int>& batch) {
      for (int n : batch) seen.push_back(n);
    });
    for (int i = 0; i < 50; ++i) stage.Push({2 * i, 2 * i + 1});
    stage.Finish();
  }
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);

  PipelineStage<int> failing([](int& n) {
    if (n == 3) throw std::runtime_error("kaputt");
  });
  bool thrown = false;
  for (int i = 0; i < 100 && !thrown; ++i) {
    try {
      failing.Push(i);
    } catch (const std::runtime_error&) {
      thrown = true;  // a push after the failure hands it on
    }
  }
  EXPECT_THROW(failing.Finish(), std::runtime_error);
}

// The cards are written on a thread of their own: a write that fails there still ends the
// import with an error and leaves the catalogue as it was.
TEST(ImportPipelineTest, AFailedWriteOfTheCardsLeavesTheCatalogue) {
  TempDir dir;
  dir.WriteFile("alt.csv", "Autor,Titel\nA,B\n");
  ASSERT_EQ(RunCli({"import", "alt.csv", "KAT"}).status, 0);
  std::string csv = "Autor,Titel\n";
  for (int i = 0; i < 3000; ++i) csv += "Autor " + std::to_string(i) + ",Titel\n";
  dir.WriteFile("viel.csv", csv);
  const auto bytes = [] {
    std::string all;
    for (const char* name : {"KAT.BIB", "KAT.MAR", "KAT.TAG"}) {
      std::ifstream in(name, std::ios::binary);
      all += std::string(std::istreambuf_iterator<char>(in), {}) + "|";
    }
    return all;
  };
  const std::string before = bytes();
  // Files may grow to 1 MiB: the second block of cards fails with EFBIG.
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  small.rlim_cur = 1 << 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto result = RunCli({"import", "viel.csv", "KAT"});
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_EQ(bytes(), before);
}

}  // namespace
}  // namespace bukiva::cli
