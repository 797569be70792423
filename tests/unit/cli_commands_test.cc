// The sub-commands run in-process on catalogues in a temporary directory: round trips through
// every exchange format, imports of hand-made files, listing and checking.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/catalogue_files.hh"
#include "files/posix_file.hh"
#include "files/slot_reader.hh"
#include "cli/command_line.hh"
#include "text/cp437.hh"
#include "tests/support/cli_run.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva::cli {
namespace {

using test::Card;
using test::FileBytes;
using test::MakeCatalogue;
using test::ReadCards;
using test::Result;
using test::RunCli;
using test::TempDir;

// Cards with every field at its maximum, made of every code except 0 (which reads as a blank),
// so all printable code page 437 characters and the umlauts pass through each format.
std::vector<CardRecord> FullCards() {
  // The code counter runs on from field to field and card to card, so the same field holds
  // different characters in each of the three cards, and a mix-up of two columns shows as a
  // difference.
  std::vector<CardRecord> cards;
  int code = 1;
  for (int c = 0; c < 3; ++c) {
    CardRecord card;
    for (int field = 0; field < kFieldCount; ++field) {
      for (int i = 0; i < kFieldMaximum[field]; ++i) {
        card.fields[field] += static_cast<char>(code);
        // After 255 the counter goes back to 1, not 0, because a stored 0 would come back as a
        // blank and the comparison would fail.
        code = code == 255 ? 1 : code + 1;
      }
    }
    cards.push_back(card);
  }
  cards.push_back(Card("Müller, Jürgen", "Ärger über Öl und Straße"));
  // An empty card still occupies a number. If a format dropped its row, the card after it would
  // move up and the count would be one short.
  cards.push_back(CardRecord{});
  // Values that spreadsheets and tab-separated readers would take for something else.
  cards.push_back(Card("\"Zitat\" vorn", "=1+2", {{kIsbn, "0765316897"}}));
  return cards;
}

TEST(CommandLineTest, RoundTripThroughEveryFormatKeepsCardsMarksAndCount) {
  TempDir dir;
  const std::vector<CardRecord> cards = FullCards();
  // Cards 1 and 3 are marked, one from the generated cards and one with umlauts, so a mark that
  // slips to a neighbouring card is noticed.
  MakeCatalogue("ALT.BIB", cards, {1, 3});
  for (const std::string format : {"csv", "tsv", "json"}) {
    SCOPED_TRACE(format);
    const std::string file = "karten." + format;
    // The lower-case name without extension has to find ALT.BIB.
    const Result exported = RunCli({"export", "-f", format, "-o", file, "alt"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string fresh = "NEU_" + format + ".BIB";
    const Result imported = RunCli({"import", file, fresh});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // Import reports each changed value with its line number, so the absence of "Zeile" shows that
    // no value had to be altered on the way.
    EXPECT_EQ(imported.err.find("Zeile"), std::string::npos) << imported.err;
    // The count file holds the index of the last card, counted from 0: the six cards of FullCards
    // give 5.
    EXPECT_EQ(ReadLastIndex(fresh), static_cast<int32_t>(cards.size()) - 1);
    EXPECT_EQ(ReadCards(fresh), cards);
    for (int32_t k = 0; k < static_cast<int32_t>(cards.size()); ++k) {
      EXPECT_EQ(ReadMark(fresh, k), (k == 1 || k == 3) ? 1 : 0) << k;
    }
  }
}

TEST(CommandLineTest, ExportOfMarkedCardsAndToStandardOutput) {
  TempDir dir;
  MakeCatalogue("K.BIB", {Card("A", "Eins"), Card("B", "Zwei"), Card("C", "Drei")}, {1});
  const Result marked = RunCli({"export", "--marked", "-f", "tsv", "K"});
  ASSERT_EQ(marked.status, 0) << marked.err;
  // The header line is skipped. What remains is the single row of card 1, whose number counts from
  // 0, then its mark, author and title; the 17 tabs stand for the 17 columns left empty.
  EXPECT_EQ(marked.out.substr(marked.out.find('\n') + 1),
            "1\t1\tB\tZwei" + std::string(17, '\t') + "\n");
  const Result jsonl = RunCli({"export", "-f", "jsonl", "k.bib"});
  // In jsonl each card is one line and there is no header, so three cards give exactly three line
  // ends.
  EXPECT_EQ(std::count(jsonl.out.begin(), jsonl.out.end(), '\n'), 3);
  // An export over one of the catalogue's own files is refused before it cuts the file.
  const std::string cards = FileBytes("K.BIB");
  EXPECT_EQ(RunCli({"export", "-o", "K.BIB", "k"}).status, 2);
  EXPECT_EQ(FileBytes("K.BIB"), cards);
  // A failed export keeps a file that was there and removes one it made.
  dir.WriteFile("alt.csv", "alt");
  EXPECT_EQ(RunCli({"export", "-o", "alt.csv", "FEHLT"}).status, 2);
  EXPECT_EQ(FileBytes("alt.csv"), "alt");
  EXPECT_EQ(RunCli({"export", "-o", "neu.csv", "FEHLT"}).status, 2);
  EXPECT_FALSE(std::filesystem::exists("neu.csv"));
}

// One member of a zip archive, or "<missing>".
std::string ZipMember(const std::string& archive, const char* member) {
  unzFile zip = unzOpen(archive.c_str());
  if (zip == nullptr) return "<missing>";
  std::string text = "<missing>";
  // The last argument of unzLocateFile asks for a case-sensitive match. The text is cleared only
  // once the member is open, so an empty member gives "" and stays distinct from "<missing>".
  if (unzLocateFile(zip, member, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    text.clear();
    char buffer[4096];
    // The count must be signed: unzReadCurrentFile returns 0 at the end of the member and a
    // negative value on an error, and both end the loop.
    int n;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return text;
}

TEST(CommandLineTest, SpreadsheetsHoldTextCellsUnderABoldFrozenHeader) {
  TempDir dir;
  // The first card holds values a spreadsheet would convert: a formula, an ISBN with a leading
  // zero, and blanks at the edges and doubled inside. The second holds the characters XML must
  // escape, and it alone is marked.
  MakeCatalogue("K.BIB", {Card("Müller, Hans", "=1+2", {{kIsbn, "0765316897"},
                                                        {kRemark1, "  zwei  Blanks "}}),
                          Card("B", "<Zwei> & mehr")},
                {1});
  struct Case {
    const char* format;
    const char* member;
    std::vector<std::string> expected;
  };
  // The header is row 1 of the sheet, so card 0 stands in row 2 and the mark of card 1 in cell B3.
  // In ods a run of blanks would collapse, so the two leading ones become one element with a count
  // of 2, and the second of the inner pair an element of its own.
  const Case cases[] = {
      {"xlsx", "xl/worksheets/sheet1.xml",
       {R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)",
        R"(<col min="3" max="3" width="51.)", R"(t="inlineStr"><is><t>=1+2</t></is>)",
        R"(<is><t>0765316897</t></is>)", R"(<is><t xml:space="preserve">  zwei  Blanks </t>)",
        "<t>&lt;Zwei&gt; &amp; mehr</t>", R"(<c r="B3"><v>1</v></c>)"}},
      {"xlsx", "xl/styles.xml", {"<b/>", R"(formatCode="@")"}},
      {"ods", "content.xml",
       {R"(<table:table-header-rows><table:table-row><table:table-cell table:style-name="ce2")",
        R"(<style:table-column-properties style:column-width="10.30cm"/>)",
        R"(<style:text-properties fo:font-weight="bold")",
        R"(<table:table-cell table:style-name="ce1" office:value-type="string"><text:p>=1+2<)",
        R"(office:value-type="string"><text:p>0765316897</text:p>)",
        R"(<table:table-cell table:style-name="ce1" table:number-columns-repeated="17"/></table:table-row>)",
        R"(<text:p><text:s text:c="2"/>zwei <text:s/>Blanks<text:s/></text:p>)",
        "<text:p>&lt;Zwei&gt; &amp; mehr</text:p>",
        R"(<table:table-cell office:value-type="float" office:value="1"><text:p>1</text:p>)"}},
      {"ods", "settings.xml",
       {R"(<config:config-item config:name="VerticalSplitMode" config:type="short">2<)",
        R"(<config:config-item config:name="VerticalSplitPosition" config:type="int">1<)"}},
      {"ods", "styles.xml", {R"(<number:text-style style:name="N100"><number:text-content/>)"}},
      {"ods", "META-INF/manifest.xml", {R"(manifest:full-path="content.xml")"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.member);
    // Cases of one format write the same file again. The k.ods left by the last of them is the one
    // whose bytes are examined after the loop.
    const std::string file = std::string("k.") + c.format;
    const Result exported = RunCli({"export", "-f", c.format, "-o", file, "k"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string xml = ZipMember(file, c.member);
    for (const std::string& piece : c.expected) EXPECT_NE(xml.find(piece), std::string::npos) << piece;
    EXPECT_EQ(xml.find("<f>"), std::string::npos);  // no formula anywhere
    EXPECT_EQ(xml.find("table:formula"), std::string::npos);
  }
  // The ods signature: the mimetype first, stored, with no extra field.
  const std::string ods = FileBytes("k.ods");
  EXPECT_EQ(ods.substr(0, 4), "PK\x03\x04");
  // Bytes 8 and 9 of a zip entry's header name the compression method, where 0 means stored. Bytes
  // 28 and 29 give the length of the extra field.
  EXPECT_EQ(ods.substr(8, 2), std::string(2, '\0'));
  EXPECT_EQ(ods.substr(28, 2), std::string(2, '\0'));
  // With no extra field the content follows the entry name directly: 8 characters of name from
  // byte 30, then the 46 of the media type, 54 together.
  EXPECT_EQ(ods.substr(30, 54), "mimetypeapplication/vnd.oasis.opendocument.spreadsheet");
  // Only the marked card: the header and one row.
  ASSERT_EQ(RunCli({"export", "--marked", "-f", "ods", "-o", "m.ods", "k"}).status, 0);
  // Both directions are needed: the unmarked card must be absent, and the marked one present,
  // since an empty or missing member would pass the first check alone.
  const std::string marked = ZipMember("m.ods", "content.xml");
  EXPECT_EQ(marked.find("Müller"), std::string::npos);
  EXPECT_NE(marked.find("&lt;Zwei&gt;"), std::string::npos);
}

// Each hand-made file with what must come of it.
struct ImportCase {
  const char* name;
  std::string file_name;
  std::string content;
  std::vector<std::vector<std::string>> expected;  // author, title, ISBN of each new card
  // Each piece must occur somewhere in the output. An empty list checks nothing, so further
  // messages do not fail a case.
  std::vector<std::string> reported;               // pieces of standard error
};

TEST(CommandLineTest, ImportOfHandMadeFiles) {
  const ImportCase cases[] = {
      {"quoted comma and doubled quotes", "a.csv",
       "Autor,Titel,ISBN\r\n\"Fontane, Theodor\",\"Der \"\"Stechlin\"\"\",3-15-009910-1\r\n",
       {{"Fontane, Theodor", "Der \"Stechlin\"", "3-15-009910-1"}}, {}},
      {"line end inside a quoted value", "b.csv",
       "Titel,Autor\n\"Zwei\nZeilen\",X\nDrei,Y\n",
       {{"X", "Zwei Zeilen", ""}, {"Y", "Drei", ""}}, {"Zeile 2, Feld Titel"}},
      {"semicolon file with byte-order mark", "c.csv",
       "\xEF\xBB\xBF" "Autor;Titel;Preis\r\nBöll, Heinrich;Billard um halb zehn;12,80\r\n",
       {{"Böll, Heinrich", "Billard um halb zehn", ""}}, {}},
      {"English headers of another catalogue program", "goodreads.csv",
       "Book Id,Title,Author,Author l-f,ISBN,ISBN13,Publisher,Number of Pages,Year Published,"
       "Bookshelves,Exclusive Shelf\n"
       "1,The Catcher in the Rye,J.D. Salinger,\"Salinger, J.D.\",\"=\"\"0316769487\"\"\","
       "\"=\"\"9780316769488\"\"\",\"Little, Brown\",277,1991,classics,read\n",
       {{"Salinger, J.D.", "The Catcher in the Rye", "9780316769488"}},
       {"Spalten von Goodreads erkannt; nicht übernommen: Book Id, Exclusive Shelf"}},
      {"spreadsheet-quoted ISBN alone", "d.csv", "Author,Title,ISBN\nA,B,\"=\"\"0316769487\"\"\"\n",
       {{"A", "B", "0316769487"}}, {}},
      {"characters outside code page 437", "e.csv",
       "Autor,Titel\nErdős,Preis 5 €\n",
       {{"Erdos", "Preis 5 EUR", ""}},
       {"Zeile 2, Feld Autor: \"Erdős\" wird zu \"Erdos\"",
        "Zeile 2, Feld Titel: \"Preis 5 €\" wird zu \"Preis 5 EUR\""}},
      {"value too long", "f.csv",
       "Autor,Jahr\n" + std::string(60, 'x') + ",19999\n",
       {{std::string(50, 'x'), "", ""}},
       {"Zeile 2, Feld Autor:", "gekürzt auf 50 Zeichen", "Zeile 2, Feld Jahr: \"19999\" wird zu \"1999\""}},
      {"tsv by extension, quoted as excel-tab", "g.tsv",
       "Nr\tAutor\tTitel\n5\tA\t\"B\"\n6\t\"\"\"C\"\" D\"\tE \"F\"\n",
       {{"A", "B", ""}, {"\"C\" D", "E \"F\"", ""}}, {}},
      {"json by extension", "h.json", R"([{"Autor":"A","Titel":"B","Markiert":true}])",
       {{"A", "B", ""}}, {}},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case gives KAT.BIB exactly one card to begin with, so the counts
    // below do not depend on the order of the cases.
    TempDir dir;
    MakeCatalogue("KAT.BIB", {Card("Alt", "Vorhanden")});
    dir.WriteFile(c.file_name, c.content);
    const Result result = RunCli({"import", c.file_name, "kat"});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const std::string& piece : c.reported) {
      EXPECT_NE(result.err.find(piece), std::string::npos) << result.err;
    }
    const std::vector<CardRecord> cards = ReadCards("KAT.BIB");
    // The old card keeps index 0 and the imported ones are appended, so expected card i is found
    // at i + 1.
    ASSERT_EQ(cards.size(), c.expected.size() + 1);
    EXPECT_EQ(cards[0], Card("Alt", "Vorhanden"));
    for (size_t i = 0; i < c.expected.size(); ++i) {
      // Cards are stored in code page 437. Converting them back lets the expected values stand in
      // the table as UTF-8.
      EXPECT_EQ(Utf8FromCp437(cards[i + 1].fields[kAuthor]), c.expected[i][0]);
      EXPECT_EQ(Utf8FromCp437(cards[i + 1].fields[kTitle]), c.expected[i][1]);
      EXPECT_EQ(Utf8FromCp437(cards[i + 1].fields[kIsbn]), c.expected[i][2]);
    }
  }
}

TEST(CommandLineTest, BrokenQuoteWritesNothingAndNamesTheLine) {
  TempDir dir;
  MakeCatalogue("KAT.BIB", {Card("Alt", "Vorhanden")});
  // Cards, marks and count are compared together, because an import that took back the cards but
  // left the count or the marks changed would also damage the catalogue.
  const std::string before = FileBytes("KAT.BIB") + FileBytes("KAT.MAR") + FileBytes("KAT.TAG");
  // Over a megabyte of good rows first, so blocks have been written before the fault.
  std::string csv = "Autor,Titel\n";
  for (int i = 0; i < 2000; ++i) csv += "A" + std::to_string(i) + ",T\n";
  csv += "\"kaputt,T\n";
  dir.WriteFile("x.csv", csv);
  const Result result = RunCli({"import", "x.csv", "KAT"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("x.csv: Zeile 2002:"), std::string::npos) << result.err;
  EXPECT_EQ(FileBytes("KAT.BIB") + FileBytes("KAT.MAR") + FileBytes("KAT.TAG"), before);
  // A new catalogue is not left behind either.
  EXPECT_EQ(RunCli({"import", "x.csv", "NEU"}).status, 2);
  // An import into a new name makes three files, and a failure has to take back each of them.
  EXPECT_FALSE(std::filesystem::exists("NEU.BIB"));
  EXPECT_FALSE(std::filesystem::exists("NEU.MAR"));
  EXPECT_FALSE(std::filesystem::exists("NEU.TAG"));
}

TEST(CommandLineTest, DryRunAndStandardInput) {
  TempDir dir;
  // The name "-" reads the text given to RunCli as second argument. Without an extension to go by
  // and without -f, it is still read as separated values.
  const Result dry = RunCli({"import", "--dry-run", "-", "NEU"}, "Autor,Titel\nA,B\n");
  EXPECT_EQ(dry.status, 0);
  EXPECT_NE(dry.err.find("1 Karten"), std::string::npos) << dry.err;
  EXPECT_FALSE(std::filesystem::exists("NEU.BIB"));
  EXPECT_FALSE(std::filesystem::exists("NEU.TAG"));
  // The system resolves "sub" before "..", so the path fails. Shortening it to "NEU" as plain text
  // would wrongly let the import succeed.
  const Result real = RunCli({"import", "-f", "csv", "-", "sub/../NEU"}, "Autor,Titel\nA,B\n");
  EXPECT_EQ(real.status, 2);  // no directory "sub"
  // The dot belongs to the directory. The typed extension may be looked for only in the last part
  // of the path, or the name would be cut inside "ver.zeichnis".
  std::filesystem::create_directory("ver.zeichnis");
  ASSERT_EQ(RunCli({"import", "-", "ver.zeichnis/NEU"}, "Autor;Titel\nA;B\n").status, 0);
  std::filesystem::current_path("ver.zeichnis");
  EXPECT_EQ(ReadCards("NEU.BIB"), (std::vector<CardRecord>{Card("A", "B")}));
}

TEST(CommandLineTest, CardLimitHoldsForImports) {
  TempDir dir;
  // A catalogue of 200000 cards accepts one more, not two; the file is sparse.
  MakeCatalogue("VOLL.BIB", {Card("A", "B")});
  // Growing the files leaves the new part reading as zeros. Card and mark file both have to fit
  // 200000 cards, in agreement with the count written next.
  std::filesystem::resize_file("VOLL.BIB", int64_t{200000} * kSlotBytes);
  std::filesystem::resize_file("VOLL.MAR", int64_t{200000} * kMarkRecordBytes);
  // The last index 199999 means 200000 cards, numbered from 0.
  WriteLastIndex("VOLL.BIB", 199999);
  dir.WriteFile("zwei.csv", "Autor\nX\nY\n");
  const Result two = RunCli({"import", "zwei.csv", "VOLL"});
  EXPECT_EQ(two.status, 2);
  EXPECT_NE(two.err.find("Sollwert von 200.000 Karten erreicht !"), std::string::npos);
  // The refusal concerns the import as a whole: the first of the two cards would still have
  // fitted, yet neither the count nor the card file may grow.
  EXPECT_EQ(ReadLastIndex("VOLL.BIB"), 199999);
  EXPECT_EQ(std::filesystem::file_size("VOLL.BIB"), uint64_t{200000} * kSlotBytes);
  dir.WriteFile("eine.csv", "Autor\nX\n");
  EXPECT_EQ(RunCli({"import", "eine.csv", "VOLL"}).status, 0);
  // One more card takes index 200000, which makes 200001 cards in the catalogue.
  EXPECT_EQ(ReadLastIndex("VOLL.BIB"), 200000);
}

TEST(CommandLineTest, UnknownColumnsOnlyAndUsageErrors) {
  TempDir dir;
  // With no column it knows, an import has nothing to store; it must fail before it creates the
  // catalogue.
  dir.WriteFile("x.csv", "Foo,Bar\n1,2\n");
  EXPECT_EQ(RunCli({"import", "x.csv", "K"}).status, 2);
  EXPECT_FALSE(std::filesystem::exists("K.BIB"));
  EXPECT_EQ(RunCli({"export", "FEHLT"}).status, 2);
  EXPECT_EQ(RunCli({"export", "-f", "xml", "FEHLT"}).status, 2);
  EXPECT_EQ(RunCli({"frobnicate"}).status, 2);
  EXPECT_EQ(RunCli({"check"}).status, 2);
  const Result help = RunCli({"list", "--help"});
  // Help that was asked for is a success and goes to standard output, while the usage errors above
  // end with 2.
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // beginning of the text.
  EXPECT_EQ(help.out.rfind("Aufruf: bukiva list", 0), 0u);
  const Result version = RunCli({"--version"});
  EXPECT_EQ(version.out, "bukiva 1.0\n");
}

// Takes the third column of each row after the header, behind number and mark. The rows must end
// in a line feed, since the next start is computed from it, and the authors must contain no tab or
// quoting, since nothing is undone here.
std::vector<std::string> Authors(const std::string& tsv) {
  std::vector<std::string> authors;
  // For empty output find returns npos, and adding 1 wraps to 0; the loop then does not run and
  // the list is empty.
  size_t start = tsv.find('\n') + 1;
  while (start < tsv.size()) {
    const size_t end = tsv.find('\n', start);
    const std::string line = tsv.substr(start, end - start);
    const size_t a = line.find('\t', line.find('\t') + 1) + 1;
    authors.push_back(line.substr(a, line.find('\t', a) - a));
    start = end + 1;
  }
  return authors;
}

TEST(CommandLineTest, ListSortsInGermanDictionaryOrderAndSearches) {
  TempDir dir;
  MakeCatalogue("K.BIB", {Card("Zweig", "B", {{kYear, "1942"}}),
                          Card("müller", "Z", {{kYear, "980"}}),
                          Card("Mueller", "A", {{kYear, "1999"}}),
                          Card("Müller", "A", {{kYear, ""}}),
                          Card("Ärmel", "X", {{kYear, "ca. 1900"}}),
                          Card("Arm", "X", {{kSubject, "Müllabfuhr"}})});
  // An umlaut sorts as its base letter: "arm" comes before "armel", and "mueller" before "muller"
  // because e precedes l. Sorting ä as ae would put Ärmel first. The two spellings Müller and
  // müller stand in the order of their titles, A before Z.
  EXPECT_EQ(Authors(RunCli({"list", "--sort", "Autor,Titel", "-f", "tsv", "K"}).out),
            (std::vector<std::string>{"Arm", "Ärmel", "Mueller", "Müller", "müller", "Zweig"}));
  // Years compare as numbers, so 980 comes before 1942, though as text it would follow. Cards
  // without a year come first and keep their card order, 3 before 5; a value that is no number,
  // such as "ca. 1900", comes last.
  EXPECT_EQ(Authors(RunCli({"list", "--sort", "Jahr", "-f", "tsv", "K"}).out),
            (std::vector<std::string>{"Müller", "Arm", "müller", "Zweig", "Mueller", "Ärmel"}));
  // Searching is more generous than sorting: ue and ü match each other and case does not count.
  // Without --sort the hits come in card order, 1, 2 and 3.
  EXPECT_EQ(Authors(RunCli({"list", "--search", "MUELLER", "-f", "tsv", "K"}).out),
            (std::vector<std::string>{"müller", "Mueller", "Müller"}));
  // "Müllabfuhr" in the subject of Arm's card counts too.
  EXPECT_EQ(Authors(RunCli({"list", "--search", "müll", "-f", "tsv", "K"}).out).size(), 4u);
  // Limited to the subject field, the same search loses the three hits in the author and keeps
  // Arm.
  EXPECT_EQ(Authors(RunCli({"list", "--search", "müll", "--field", "Sachgebiet", "-f", "tsv", "K"}).out),
            (std::vector<std::string>{"Arm"}));
  // No hit is status 1 with nothing on standard output, not even a header, so a script can tell it
  // from the errors that give 2.
  const Result none = RunCli({"list", "--search", "Zwerghamster", "K"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(RunCli({"list", "--sort", "Farbe", "K"}).status, 2);
}

TEST(CommandLineTest, ListOverdueWithReadableAndUnreadableDates) {
  TempDir dir;
  MakeCatalogue("K.BIB", {Card("Früh", "A", {{kLentTo, "Anna"}, {kReturnDate, "1.2.2020"}}),
                          Card("Spät", "B", {{kLentTo, "Bert"}, {kReturnDate, "2030-01-01"}}),
                          Card("Kurz", "C", {{kBorrowedFrom, "Bib"}, {kReturnDate, "31.12.19"}}),
                          Card("Ostern", "D", {{kBorrowedFrom, "Bib"}, {kReturnDate, "Ostern"}}),
                          Card("Nicht verliehen", "E", {{kReturnDate, "1.1.1990"}})});
  // The given day makes the result independent of the date of the test run. 1.2.2020 and 31.12.19,
  // read as 2019, lie before it and 2030-01-01 after it. The last card has an old date but is
  // neither lent nor borrowed, so it does not appear.
  const Result tsv = RunCli({"list", "--overdue", "1.1.2025", "-f", "tsv", "K"});
  EXPECT_EQ(tsv.status, 0);
  EXPECT_EQ(Authors(tsv.out), (std::vector<std::string>{"Früh", "Kurz"}));
  // An unreadable date is neither overdue nor silently dropped: in tsv it goes to standard error,
  // which keeps the rows clean for a reader. Card 3 is the fourth card, counted from 0.
  EXPECT_NE(tsv.err.find("Karte 3: Rückgabetermin \"Ostern\" nicht lesbar"), std::string::npos);
  // Without a day the list depends on today, so only the section for unreadable dates is checked;
  // in text form it is part of standard output.
  const Result text = RunCli({"list", "K", "--overdue"});
  EXPECT_NE(text.out.find("Rückgabetermin nicht lesbar:"), std::string::npos);
  EXPECT_NE(text.out.find("Ostern"), std::string::npos);
  // The filled field decides between lent and borrowed. The return date plays no part, so Spät and
  // Ostern are listed as well.
  EXPECT_EQ(Authors(RunCli({"list", "--lent", "-f", "tsv", "K"}).out),
            (std::vector<std::string>{"Früh", "Spät"}));
  EXPECT_EQ(Authors(RunCli({"list", "--borrowed", "-f", "tsv", "K"}).out),
            (std::vector<std::string>{"Kurz", "Ostern"}));
  EXPECT_EQ(RunCli({"list", "--overdue", "gestern", "K"}).status, 2);
  EXPECT_EQ(RunCli({"list", "--lent", "--borrowed", "K"}).status, 2);
}

TEST(CommandLineTest, CheckReportsEachKindOfFinding) {
  TempDir dir;
  // The same author with two titles is no duplicate, and a card without ISBN is no fault, so this
  // catalogue has to pass without a word.
  MakeCatalogue("GUT.BIB", {Card("A", "B", {{kIsbn, "3-15-006961-0"}}), Card("A", "C")});
  const Result clean = RunCli({"check", "gut"});
  EXPECT_EQ(clean.status, 0) << clean.out;
  EXPECT_EQ(clean.out, "");

  // Cards 0 and 1 hold one ISBN in its 10-digit and 13-digit form, and an author and title that
  // differ only in case, so both comparisons must normalise first. For card 2 the weighted sum of
  // the first nine digits is 165, a multiple of 11, so the check digit must be 0 and the 1 is
  // wrong.
  MakeCatalogue("K.BIB", {Card("Fontane, Theodor", "Effi Briest", {{kIsbn, "3-15-006961-0"}}),
                          Card("FONTANE, Theodor", "effi briest", {{kIsbn, "978-3-15-006961-5"}}),
                          Card("X", "Y", {{kIsbn, "3-15-006961-1"}}),
                          Card("X", "Z", {{kIsbn, "12-34"}})});
  // A length byte above the field's maximum in card 2, and a count beyond the card file.
  {
    PosixFile file = PosixFile::OpenExisting("K.BIB");
    const uint8_t length = 60;
    // A field begins with its length byte, so one byte at the field's offset in slot 2 is enough
    // to claim 60 characters where 5 are allowed.
    file.WriteAll(&length, 1, 2 * kSlotBytes + kFieldOffset[kVolume]);
    file.Close();
  }
  std::filesystem::resize_file("K.MAR", 2 * kMarkRecordBytes);
  // The last index 4 claims five cards, while the card file holds four and the mark file now two.
  // This has to follow MakeCatalogue, which writes a matching count.
  WriteLastIndex("K.BIB", 4);
  const Result found = RunCli({"check", "K"});
  // Findings give 1; status 2 is kept for a catalogue that cannot be checked, as in the last two
  // calls of this test.
  EXPECT_EQ(found.status, 1);
  // The pieces are looked for one by one, so their order in the output is free.
  for (const char* piece : {
           "Zähldatei nennt 5 Karten, die Kartendatei K.BIB fasst nur 4",
           "Markierungsdatei hat 2 Einträge für 5 Karten",
           "Karte 2, Feld Band: Längenbyte 60 über dem Höchstwert 5",
           "Karte 2: ISBN \"3-15-006961-1\" hat eine falsche Prüfziffer",
           "Karte 3: ISBN \"12-34\" ist keine ISBN-10 oder ISBN-13",
           "Karte 1: gleiche ISBN wie Karte 0",
           "Karte 1: gleicher Autor und Titel wie Karte 0",
       }) {
    EXPECT_NE(found.out.find(piece), std::string::npos) << piece << "\n" << found.out;
  }
  std::filesystem::remove("K.MAR");
  EXPECT_NE(RunCli({"check", "K"}).out.find("Markierungsdatei K.MAR fehlt"), std::string::npos);
  // Without a readable count it is not known how many cards to check, so this is an error and not
  // one more finding.
  dir.WriteFile("K.TAG", "kaputt\r\n");
  EXPECT_EQ(RunCli({"check", "K"}).status, 2);
  EXPECT_EQ(RunCli({"check", "FEHLT"}).status, 2);
}

TEST(CommandLineTest, AnInterruptedWriteIsCompletedAndSaidOnceOnStandardError) {
  TempDir dir;
  MakeCatalogue("K.BIB", {Card("A", "Sonne"), Card("B", "Mond")});
  // An unmarking cut short before its first step: the next command completes it.
  std::string state = "BUKIVA-JOURNAL 1 FROM 0 0";
  // The state line is padded to a fixed length: 126 characters and the two of the line end make
  // 128.
  state.resize(126, ' ');
  // Card 0 is still marked on disk, the state before the unmarking took effect. LAST 1 in the
  // journal is the last index of the two cards.
  dir.WriteFile("K.MAR", std::string(1, '\x01') + std::string(255, '\0'));
  dir.WriteFile("K.JNL", state + "\r\nOPERATION UNMARK-ALL\r\nLAST 1\r\nEND\r\n");
  const std::string said = "bukiva: Eine unterbrochene Änderung der Kartei wurde abgeschlossen.\n";
  // The export must complete the change before it reads the marks. If it read them first, card 0
  // would appear in the output.
  const Result first = RunCli({"export", "--marked", "-f", "jsonl", "K"});
  // Comparing the whole of standard error proves that the notice comes exactly once and with
  // nothing beside it.
  EXPECT_EQ(first.err, said);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, "") << "no card is marked any more";
  EXPECT_EQ(FileBytes("K.MAR"), std::string(256, '\0'));
  // A second command finds nothing left to complete, so the notice is gone, and status 0 shows
  // that the completed catalogue is consistent.
  const Result second = RunCli({"check", "K"});
  EXPECT_EQ(second.err.find("unterbrochene"), std::string::npos);
  EXPECT_EQ(second.status, 0) << second.out;
}

}  // namespace
}  // namespace bukiva::cli
