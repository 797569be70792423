// The pure parts of the command line: column names, German order, dates, ISBNs, the values of
// an import, and the format writers and readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "files/card_record.hh"
#include "cli/bibtex_writer.hh"
#include "cli/columns.hh"
#include "cli/dates.hh"
#include "cli/german_order.hh"
#include "cli/import_shapes.hh"
#include "cli/import_sources.hh"
#include "text/import_value.hh"
#include "lookup/isbn.hh"
#include "text/input_encoding.hh"
#include "text/shown_text.hh"
#include "cli/table_reader.hh"
#include "cli/table_writer.hh"
#include "text/cp437.hh"

namespace bukiva::cli {
namespace {

using namespace std::string_literals;

// Case, umlauts written as ue, and English names for the same field must not matter, so a file
// from another program or a hand-typed header lands in the same field as the German name. A header
// that merely contains a known word is not enough: "Shelf" is kLocation, but "Exclusive Shelf"
// stays kUnknown.
TEST(ColumnMatchTest, NamesInAnySpellingFindTheirField) {
  struct Case {
    const char* header;
    ColumnMeaning::Kind kind;
    // A field index goes with kField alone; the number, the mark and unknown columns carry -1, and
    // the loop checks that too.
    int field;
  };
  const Case cases[] = {
      {"Autor", ColumnMeaning::kField, kAuthor},
      {"AUTOR", ColumnMeaning::kField, kAuthor},
      {"Author", ColumnMeaning::kField, kAuthor},
      {"Author l-f", ColumnMeaning::kField, kAuthor},
      {"Rückgabetermin", ColumnMeaning::kField, kReturnDate},
      {"Rueckgabetermin", ColumnMeaning::kField, kReturnDate},
      {"rückgabeTERMIN", ColumnMeaning::kField, kReturnDate},
      {"Due", ColumnMeaning::kField, kReturnDate},
      {"Geliehen von", ColumnMeaning::kField, kBorrowedFrom},
      {"Borrowed from", ColumnMeaning::kField, kBorrowedFrom},
      {"Lent to", ColumnMeaning::kField, kLentTo},
      {"ISBN13", ColumnMeaning::kField, kIsbn},
      {"Number of Pages", ColumnMeaning::kField, kPages},
      {"Year Published", ColumnMeaning::kField, kYear},
      {"Publisher", ColumnMeaning::kField, kPublisher},
      {"Bookshelves", ColumnMeaning::kField, kSubject},
      {"Shelf", ColumnMeaning::kField, kLocation},
      {"Location", ColumnMeaning::kField, kLocation},
      {"Notes", ColumnMeaning::kField, kRemark1},
      {"Bemerkung 2", ColumnMeaning::kField, kRemark2},
      {"Nr", ColumnMeaning::kNumber, -1},
      {"Markiert", ColumnMeaning::kMark, -1},
      {"Exclusive Shelf", ColumnMeaning::kUnknown, -1},
      {"", ColumnMeaning::kUnknown, -1},
  };
  for (const Case& c : cases) {
    // The cases share one EXPECT line, so the trace is what names the failing header.
    SCOPED_TRACE(c.header);
    const ColumnMeaning meaning = MatchColumn(c.header);
    EXPECT_EQ(meaning.kind, c.kind);
    EXPECT_EQ(meaning.field, c.field);
  }
  // "Author l-f" keeps "Surname, Given" and wins over "Author"; ISBN13 over ISBN.
  EXPECT_LT(MatchColumn("Author l-f").rank, MatchColumn("Author").rank);
  // The smaller rank is the preferred one, hence EXPECT_LT with the winner on the left.
  EXPECT_LT(MatchColumn("ISBN13").rank, MatchColumn("ISBN").rank);
}

// Sorts texts by the byte keys of the order under test and hands back the texts themselves, so the
// tests can state an expected sequence without knowing how a key is built. by_value chooses the
// number key instead of the dictionary key.
std::vector<std::string> SortedByKey(std::vector<std::string> utf8, bool by_value) {
  std::vector<std::pair<std::string, std::string>> keyed;
  for (const std::string& text : utf8) {
    std::string key;
    if (by_value) {
      AppendNumberSortKey(key, Cp(text));
    } else {
      AppendSortKey(key, Cp(text));
    }
    keyed.emplace_back(key, text);
  }
  // The comparison sees the key and never the text, and the stable sort leaves equal keys in input
  // order. std::string compares its bytes as unsigned, so key bytes above 0x7F come after the
  // ASCII ones.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (const auto& [key, text] : keyed) out.push_back(text);
  return out;
}

// An umlaut ranks as its base letter and ß as ss. "Müller" is therefore ordered like "muller", and
// "Mueller" comes before it because e precedes l. Spellings that rank alike, such as "Straße" and
// "Strasse", are expected in the order they were given.
TEST(GermanOrderTest, DictionaryOrderIgnoresCaseAndUmlautDots) {
  EXPECT_EQ(SortedByKey({"Zebra", "Äpfel", "apfel", "Ärger", "arm", "Strauß", "Straße",
                         "Strasse", "Müller", "Mueller", "Muller", "élan", "Ende"},
                        false),
            (std::vector<std::string>{"Äpfel", "apfel", "Ärger", "arm", "élan", "Ende",
                                      "Mueller", "Müller", "Muller", "Straße", "Strasse",
                                      "Strauß", "Zebra"}));
}

// Compared as plain text, "10" and "100" would come before "9". By value the order is empty, 2, 9,
// 10, 100, with "009" beside "9", and a value that does not start with a number, like "ca. 5",
// follows the numbers.
TEST(GermanOrderTest, NumbersSortByValueThenTexts) {
  EXPECT_EQ(SortedByKey({"100", "9", "", "ca. 5", "10", "009", "2"}, true),
            (std::vector<std::string>{"", "2", "9", "009", "10", "100", "ca. 5"}));
}

// Searching folds ü to ue, whereas the dictionary order above treats it as u. The two foldings
// must stay separate: "mueller" has to find "Müller", yet the sorted list keeps them at different
// places.
TEST(GermanOrderTest, SearchMeetsUmlautsWrittenWithE) {
  EXPECT_EQ(SearchFold(Cp("Müller")), "mueller");
  EXPECT_EQ(SearchFold(Cp("MUELLER")), "mueller");
  EXPECT_EQ(SearchFold(Cp("Straße")), "strasse");
  EXPECT_EQ(SearchFold(Cp("Gödel, Escher")), "goedel, escher");
}

// A date comes back as the number year * 10000 + month * 100 + day, so 1.2.1995 gives 19950201.
// Days are checked against the calendar: 29.2.2000 exists, 29.2.1900 does not, as 1900 was no leap
// year. Blanks around the date are accepted, trailing letters and three-digit years are not.
TEST(DateTest, ReadsTheThreeFormsAndRefusesTheRest) {
  struct Case {
    const char* text;
    int expected;  // 0: not a date
  };
  const Case cases[] = {
      {"1.2.1995", 19950201},  {"01.02.95", 19950201},  {"14.02.1995", 19950214},
      {"1.2.26", 20260201},    {"31.12.46", 20461231},  {"1.1.47", 19470101},
      {"2026-12-31", 20261231}, {"2000-2-29", 20000229}, {" 3.4.2020 ", 20200403},
      {"29.2.2000", 20000229}, {"29.2.1900", 0},        {"31.4.2020", 0},
      {"0.1.2020", 0},         {"1.13.2020", 0},        {"1.2.123", 0},
      {"Ostern 1995", 0},      {"", 0},                 {"1.2.", 0},
      {"2020-01-01x", 0},      {"99999999", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The year 2026 fixes the window for two-digit years, so the results do not depend on the day
    // the test runs. Up to twenty years ahead stays in this century: 46 becomes 2046, but 47
    // becomes 1947.
    EXPECT_EQ(ParseDate(c.text, 2026).value_or(0), c.expected);
  }
}

// An ISBN-10 is weighted 10 down to 1 and the sum must divide by 11: 3-15-006961-0 gives
// 30+9+40+30+36+18+2 = 165 = 15 * 11, and a final 1 would give 166. X counts as ten and may stand
// only in the last place of the short form. A wrong length or a misplaced X is kMalformed, not
// kWrongCheckDigit.
TEST(IsbnTest, CheckDigitsOfBothLengths) {
  struct Case {
    const char* text;
    IsbnCheck::Status status;
  };
  const Case cases[] = {
      {"", IsbnCheck::kEmpty},
      {"3-15-006961-0", IsbnCheck::kValid},
      {"3-15-006961-1", IsbnCheck::kWrongCheckDigit},
      {"0-306-40615-2", IsbnCheck::kValid},
      {"0 8044 2957 X", IsbnCheck::kValid},
      {"080442957x", IsbnCheck::kValid},
      {"978-3-16-148410-0", IsbnCheck::kValid},
      {"ISBN 978-3-16-148410-0", IsbnCheck::kValid},
      {"978-3-16-148410-1", IsbnCheck::kWrongCheckDigit},
      {"12345", IsbnCheck::kMalformed},
      {"97831614841X0", IsbnCheck::kMalformed},
      {"X123456789", IsbnCheck::kMalformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CheckIsbn(c.text).status, c.status);
  }
  // Both lengths lead to the same 13 digits without hyphens. The short form gets 978 in front and
  // a new check digit: the weights 1 and 3 over 978030640615 sum to 93, so 7 replaces the old 2.
  EXPECT_EQ(CheckIsbn("0-306-40615-2").isbn13, "9780306406157");
  EXPECT_EQ(CheckIsbn("978-0-306-40615-7").isbn13, "9780306406157");
}

TEST(ImportValueTest, ConvertsTransliteratesAndCuts) {
  struct Case {
    const char* utf8;
    // Counted in characters of the converted value, not in UTF-8 bytes or input characters: "€€€"
    // first grows to "EUREUREUR" and is then cut at 4 to "EURE".
    int maximum;
    const char* expected_utf8;
    // Set whenever the stored text differs in substance from the input, so also for a line break
    // turned into a blank, a dropped soft hyphen or an unreadable byte. Joining u and a combining
    // diaeresis into ü does not count.
    bool transliterated;
    bool cut;
  };
  // A foreign word is converted as a whole, even if the code page has some of its letters: Σ and σ
  // exist there, yet "Σωκράτης" becomes "Sokrates", while the lone π stays.
  const Case cases[] = {
      {"Müller, Jürgen", 50, "Müller, Jürgen", false, false},
      {"5 €", 50, "5 EUR", true, false},
      {"Erdős", 50, "Erdos", true, false},
      {"„Faust“ – ‚Tragödie‘", 50, "\"Faust\" - 'Tragödie'", true, false},
      {"zwei\nZeilen\tund Tab", 50, "zwei Zeilen und Tab", true, false},
      {"ABCDEFG", 5, "ABCDE", false, true},
      {"€€€", 4, "EURE", true, true},
      {"ß½░╬", 50, "ß½░╬", false, false},
      {"kaputt \xFF\xFE", 50, "kaputt ", true, false},
      // Other scripts become Latin, word by word; letters the code page has stay.
      {"Война и мир", 50, "Vojna i mir", true, false},
      {"Σωκράτης und π ≈ 3,14", 50, "Sokrates und π ≈ 3,14", true, false},
      {"שלום", 50, "slwm", true, false},
      {"مرحبا", 50, "mrhba", true, false},
      {"中文书", 50, "zhong wen shu", true, false},
      {"阿Q正传", 50, "a Q zheng chuan", true, false},
      {"ひらがな カタカナ", 50, "hiragana katakana", true, false},
      {"Dvořák: Slawische Tänze", 50, "Dvorák: Slawische Tänze", true, false},
      {"Zażółć ñ ß é", 50, "Zazólc ñ ß é", true, false},
      // A combining diaeresis after its letter is the umlaut the code page has.
      {"Mu\u0308ller", 50, "Müller", false, false},
      // Cut after the transliteration: 50 Latin letters of a long Cyrillic title.
      {"Преступление и наказание: роман в шести частях с эпилогом", 20,
       "Prestuplenie i nakaz", true, true},
      {"😀 Buch ™", 50, "? Buch (TM)", true, false},
      {"Zer\u00ADbrech\u200Blich\uFEFF", 50, "Zerbrechlich", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const ImportedValue value = ImportValue(c.utf8, c.maximum);
    // The value is held in code page 437; turning it back into UTF-8 lets the table above show
    // readable text.
    EXPECT_EQ(Utf8FromCp437(value.cp437), c.expected_utf8);
    EXPECT_EQ(value.transliterated, c.transliterated);
    EXPECT_EQ(value.cut, c.cut);
  }
  // Spreadsheets write ="..." to keep leading zeros. The wrapping comes off only as a complete
  // pair, so the formula =A1 and an ordinarily quoted value pass unchanged.
  EXPECT_EQ(StripSpreadsheetQuoting("=\"0316769487\""), "0316769487");
  EXPECT_EQ(StripSpreadsheetQuoting("=A1"), "=A1");
  EXPECT_EQ(StripSpreadsheetQuoting("\"x\""), "\"x\"");
}

// A shape function returns what it is sure of. YearOfDate yields an empty string for years such as
// 0101 and for "12/3/45", where no four-digit year stands. SeriesNumber turns "1.0" into "1" but
// leaves "2.50", and EditionNumber leaves "2nd revised" whole, because dropping the rest would
// lose information.
TEST(ImportShapesTest, OtherProgramsValuesInTheCardsForm) {
  struct Case {
    std::string (*shape)(std::string_view);
    const char* in;
    const char* out;
  };
  // AuthorList needs a separator, but the table holds plain function pointers. A lambda without
  // captures converts to one; capturing the separator would no longer compile.
  const auto authors_bar = [](std::string_view t) { return AuthorList(t, "|"); };
  const auto authors_amp = [](std::string_view t) { return AuthorList(t, " & "); };
  const Case cases[] = {
      {YearOfDate, "2008-06-15T22:00:00+00:00", "2008"}, {YearOfDate, "c1989", "1989"},
      {YearOfDate, "May 1989", "1989"},                  {YearOfDate, "0101-01-01T00:00:00+00:00", ""},
      {YearOfDate, "0100-12-31", ""},                    {YearOfDate, "12/3/45", ""},
      {FirstIsbn, "[1578660289]", "1578660289"},         {FirstIsbn, "0201896834, 9780201896831", "0201896834"},
      {FirstIsbn, "; 978-3-16-148410-0", "978-3-16-148410-0"}, {FirstIsbn, "isbn:9780060853983", "9780060853983"},
      {authors_bar, "Pratchett, Terry|Gaiman, Neil", "Pratchett, Terry; Gaiman, Neil"},
      {authors_amp, "Pratchett, Terry & Gaiman, Neil", "Pratchett, Terry; Gaiman, Neil"},
      {SeriesNumber, "1.0", "1"}, {SeriesNumber, "2.50", "2.50"}, {SeriesNumber, "12", "12"},
      {EditionNumber, "2nd", "2"}, {EditionNumber, "3rd edition", "3"}, {EditionNumber, "2.", "2"},
      {EditionNumber, "Reprint", "Reprint"}, {EditionNumber, "2nd revised", "2nd revised"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.shape(c.in), c.out);
  }
}

TEST(ImportShapesTest, PublicationLinesTitlesAndSeries) {
  struct PublicationCase {
    const char* line;
    // Filled by position: publisher, year, edition, pages.
    Publication expected;
  };
  // The bracket with the year ends the publisher, so "Verlag (Berlin) (1925)" keeps its first
  // bracket. Without a year the name ends at the comma, and "Stuttgart" is dropped.
  const PublicationCase publications[] = {
      {"Addison Wesley (1989), Edition: 2nd, Hardcover, 1552 pages", {"Addison Wesley", "1989", "2", "1552"}},
      {"Penguin Classics (2003), Paperback, 480 pages", {"Penguin Classics", "2003", "", "480"}},
      {"Verlag (Berlin) (1925)", {"Verlag (Berlin)", "1925", "", ""}},
      {"Reclam, Stuttgart", {"Reclam", "", "", ""}},
  };
  for (const PublicationCase& c : publications) {
    SCOPED_TRACE(c.line);
    const Publication p = ReadPublication(c.line);
    EXPECT_EQ(p.publisher, c.expected.publisher);
    EXPECT_EQ(p.year, c.expected.year);
    EXPECT_EQ(p.edition, c.expected.edition);
    EXPECT_EQ(p.pages, c.expected.pages);
  }
  struct TitleCase {
    const char* title;
    const char* rest;
    const char* series;  // "" when the title holds none
    const char* volume;
  };
  // A series is taken out only if both a title and a series name remain: "(Series, #1)" would
  // leave no title and "(#1)" has no name, so both stay untouched. A bracket without a # number,
  // like "(Reclam)", belongs to the title.
  const TitleCase titles[] = {
      {"The Fellowship of the Ring (The Lord of the Rings, #1)", "The Fellowship of the Ring",
       "The Lord of the Rings", "1"},
      {"Dune Messiah (Dune Chronicles #2)", "Dune Messiah", "Dune Chronicles", "2"},
      {"Omnibus (Discworld, #1-3)", "Omnibus", "Discworld", "1-3"},
      {"Faust (Reclam)", "Faust (Reclam)", "", ""},
      {"(Series, #1)", "(Series, #1)", "", ""},
      {"Number (#1)", "Number (#1)", "", ""},
  };
  for (const TitleCase& c : titles) {
    SCOPED_TRACE(c.title);
    // The function shortens title in place and fills the other two. They are fresh for each case,
    // so a refused title must leave them empty.
    std::string title = c.title, series, volume;
    // The first character of series is zero exactly when the string is empty, which marks the
    // titles that must be refused.
    EXPECT_EQ(TakeSeriesFromTitle(title, series, volume), *c.series != 0);
    EXPECT_EQ(title, c.rest);
    EXPECT_EQ(series, c.series);
    EXPECT_EQ(volume, c.volume);
  }
  std::string title = "Gödel, Escher, Bach: An Eternal Golden Braid", subtitle;
  EXPECT_TRUE(TakeSubtitleFromTitle(title, subtitle));
  EXPECT_EQ(title, "Gödel, Escher, Bach");
  EXPECT_EQ(subtitle, "An Eternal Golden Braid");
  // The colon in "1:2" has no blank after it and does not split.
  title = "Ratio 1:2 and Re: mail:";
  EXPECT_TRUE(TakeSubtitleFromTitle(title, subtitle));  // the first ": " splits
  EXPECT_EQ(title, "Ratio 1:2 and Re");
  // A colon at the very end has no subtitle behind it, so the title is refused.
  title = "Kein Untertitel:";
  EXPECT_FALSE(TakeSubtitleFromTitle(title, subtitle));
  std::string series, volume;
  // Of several series divided by a bar the first is taken. A number in brackets is the volume;
  // "(Radio)" below is no number and stays in the name.
  ReadSeriesDetails("Discworld (3)|Witches (1)", series, volume);
  EXPECT_EQ(series + "/" + volume, "Discworld/3");
  // Emptied so that the "3" of the first call cannot reach the second check.
  series.clear(), volume.clear();
  ReadSeriesDetails("Hitchhiker (Radio)", series, volume);
  EXPECT_EQ(series + "/" + volume, "Hitchhiker (Radio)/");
}

// "Book Id" occurs in the exports of two programs, so it cannot decide alone: "Author l-f" beside
// it points to Goodreads, "Primary Author" and "Publication" to LibraryThing. LibraryThing is also
// known by a second set of names in lower case. A mix of German and English headers is kOther.
TEST(ImportSourcesTest, ProgramsKnownByTheirColumns) {
  EXPECT_EQ(DetectSource({"Book Id", "Title", "Author l-f"}), Source::kGoodreads);
  EXPECT_EQ(DetectSource({"Book Id", "Title", "Primary Author", "Publication"}), Source::kLibraryThing);
  EXPECT_EQ(DetectSource({"title", "primaryauthor", "authors.lf"}), Source::kLibraryThing);
  EXPECT_EQ(DetectSource({"author_sort", "authors", "title"}), Source::kCalibre);
  EXPECT_EQ(DetectSource({"_id", "author_details", "title"}), Source::kAndroid);
  EXPECT_EQ(DetectSource({"Autor", "Titel", "Author"}), Source::kOther);
  // The same name means what its program means by it.
  EXPECT_EQ(MatchColumn("Date", Source::kLibraryThing).field, kYear);
  EXPECT_EQ(MatchColumn("Date", Source::kOther).kind, ColumnMeaning::kUnknown);
  // A column known but left out on purpose is kSkipped, which is distinct from kUnknown.
  EXPECT_EQ(MatchColumn("comments", Source::kCalibre).kind, ColumnMeaning::kSkipped);
  EXPECT_EQ(MatchColumn("comments", Source::kOther).field, kRemark1);
  EXPECT_EQ(MatchColumn("identifiers.isbn", Source::kCalibre).shape, Shape::kIsbn);
  EXPECT_EQ(MatchColumn("Title", Source::kGoodreads).shape, Shape::kTrimmed);
  EXPECT_EQ(MatchColumn("Titel", Source::kOther).shape, Shape::kAsIs);
}

TEST(InputEncodingTest, DecodesGuessesAndShowsBytesSafely) {
  struct Case {
    // A std::string because the UTF-16 case contains zero bytes; a plain character pointer would
    // end at the first of them.
    std::string bytes;
    InputEncoding encoding;
    std::string utf8;
    bool noted;
  };
  // With kAuto, a byte order mark or valid UTF-8 decides without a note; otherwise the bytes are
  // read as Windows-1252 and the guess is noted. ED A0 80 thus becomes í, a no-break space and €.
  // In the last case 00 41 is A, and the pair D83D DE00 joins to U+1F600. The literal "a\x81" "b"
  // is split because b would otherwise count as a hex digit.
  const Case cases[] = {
      {"Müller", InputEncoding::kAuto, "Müller", false},
      {"M\xFCller \x80", InputEncoding::kAuto, "Müller €", true},
      {"\xC0\xAF", InputEncoding::kAuto, "À¯", true},           // overlong "/" is no UTF-8
      {"\xED\xA0\x80", InputEncoding::kAuto, "í\u00A0€", true},  // nor is a surrogate
      {"a\x81" "b", InputEncoding::kCp1252, "a\x81" "b", false},  // undefined: kept, invalid
      {"\x80\x9F", InputEncoding::kLatin1, "\u0080\u009F", false},
      {"\x84\xE1\xFE", InputEncoding::kCp437, "äß■", false},
      {"\xFE\xFF\0A\xD8\x3D\xDE\x00"s, InputEncoding::kAuto, "A😀", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const DecodedText decoded = DecodeInput(c.bytes, c.encoding);
    EXPECT_EQ(decoded.utf8, c.utf8);
    EXPECT_EQ(!decoded.note.empty(), c.noted);
  }
  EXPECT_EQ(EncodingByName("Windows-1252"), InputEncoding::kCp1252);
  EXPECT_EQ(EncodingByName("UTF8"), InputEncoding::kUtf8);
  EXPECT_EQ(EncodingByName("ebcdic"), std::nullopt);
  // A byte that is no valid UTF-8 is written out as \x81 while the valid ß before it stays.
  EXPECT_EQ(ShownText("Weiß\x81grau"), "Weiß\\x81grau");
  // Control characters are spelled out too, or printing the text would steer the terminal: ESC [2J
  // clears the screen. C2 9B is valid UTF-8 for the control character U+009B and is shown by its
  // code, not by its two bytes.
  EXPECT_EQ(ShownText("\x1B[2J\tx\xC2\x9B"), "\\x1B[2J\\x09x\\x9B");
  EXPECT_EQ(ShownText("Война ✓"), "Война ✓");
}

// One card with the troublesome characters of each format in its fields.
std::vector<uint8_t> Slot(const CardRecord& card) {
  std::vector<uint8_t> slot(kSlotBytes);
  EncodeCard(card, slot.data());
  return slot;
}

// Each value strains some format: the comma and quotes CSV, the leading quote TSV, the TeX signs
// BibTeX, the tags HTML, and the outer blanks any reader that trims. The year and the return date
// stay empty, which the JSON and BibTeX tests rely on.
CardRecord TrickyCard() {
  CardRecord card;
  card.fields[kAuthor] = Cp("Müller, Hans");
  card.fields[kTitle] = Cp("Sagt \"ja\"; oder nein");
  card.fields[kSubtitle] = Cp("50% & $5 _#{x}~^\\");
  card.fields[kSeries] = "\"Zitat\" vorn";
  card.fields[kVolume] = "=1+2";  // the user's text, not a formula
  // The leading zero is lost as soon as some step treats the ISBN as a number.
  card.fields[kIsbn] = "0765316897";
  card.fields[kLocation] = "<i>Regal</i>";
  card.fields[kRemark1] = " Blanks ";
  return card;
}

// Writes the same card twice, as number 7 with the mark and number 8 without it. The equal
// contents make the BibTeX keys collide.
std::string Render(Format format, const WriterOptions& options = {}) {
  const auto writer = MakeWriter(format, options);
  // CardView gets a bare pointer into these bytes, so the slot has to outlive both Row calls.
  const auto slot = Slot(TrickyCard());
  std::string out;
  writer->Begin(out);
  writer->Row(out, CardView{7, true, slot.data()});
  // Placing the separator is the caller's task: between two rows, not after the last, where a
  // comma would make the JSON array invalid.
  out += writer->Separator();
  writer->Row(out, CardView{8, false, slot.data()});
  // The flag is true after at least one row; the JSON test passes false for an output without
  // cards.
  writer->End(out, true);
  return out;
}

// Collects the rows of one text, the header first. A format without a reader here runs no branch
// and gives an empty list without a failure, so callers check the number of rows.
std::vector<TableRow> ReadAllRows(Format format, std::string_view text) {
  std::vector<TableRow> rows;
  const RowSink sink = [&rows](const TableRow& row) { rows.push_back(row); };
  std::optional<ReadFailure> failure;
  if (format == Format::kCsv) failure = ReadCsv(WithoutBom(text), DetectDelimiter(WithoutBom(text)), sink);
  if (format == Format::kTsv) failure = ReadTsv(text, sink);
  if (format == Format::kJson) failure = ReadJson(text, false, sink);
  if (format == Format::kJsonLines) failure = ReadJson(text, true, sink);
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_FALSE(failure.has_value());
  return rows;
}

TEST(WriterReaderTest, EveryFormatReadsBackItsOwnOutput) {
  for (const Format format : {Format::kCsv, Format::kTsv, Format::kJson, Format::kJsonLines}) {
    SCOPED_TRACE(static_cast<int>(format));
    const std::vector<TableRow> rows = ReadAllRows(format, Render(format));
    // The header and two cards. ASSERT stops here, since the lines below index the rows.
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::string>& header = rows[0].values;
    const auto value = [&](const TableRow& row, std::string_view column) {
      // For a missing column the position equals the size, and at() then throws, which fails the
      // test instead of reading past the end.
      const auto at = std::find(header.begin(), header.end(), column) - header.begin();
      return row.values.at(at);
    };
    EXPECT_EQ(value(rows[1], "Autor"), "Müller, Hans");
    EXPECT_EQ(value(rows[1], "Titel"), "Sagt \"ja\"; oder nein");
    EXPECT_EQ(value(rows[1], "Untertitel"), "50% & $5 _#{x}~^\\");
    EXPECT_EQ(value(rows[1], "Reihe"), "\"Zitat\" vorn");
    EXPECT_EQ(value(rows[1], "Band"), "=1+2");
    EXPECT_EQ(value(rows[1], "ISBN"), "0765316897");
    EXPECT_EQ(value(rows[1], "Bemerkung 1"), " Blanks ");
    // The table formats write the mark as 1, the JSON formats as a true boolean that the reader
    // turns into text.
    EXPECT_EQ(value(rows[1], "Markiert"), format == Format::kCsv || format == Format::kTsv ? "1" : "true");
    EXPECT_EQ(value(rows[2], "Nr"), "8");
  }
}

// What needs quotes depends on the delimiter: "Müller, Hans" is quoted with commas and bare with
// semicolons. The title is quoted both times, as it contains quotes itself, and these are doubled.
TEST(WriterTest, CsvQuotesOnlyWhereNeededWithCrLf) {
  const std::string csv = Render(Format::kCsv);
  EXPECT_EQ(csv.substr(0, 12), "Nr,Markiert,");
  EXPECT_NE(csv.find("\r\n7,1,\"Müller, Hans\",\"Sagt \"\"ja\"\"; oder nein\",50% & $5"),
            std::string::npos);
  WriterOptions german;
  german.delimiter = ';';
  german.bom = true;
  const std::string semicolons = Render(Format::kCsv, german);
  // Three bytes of the mark and the twelve of "Nr;Markiert;".
  EXPECT_EQ(semicolons.substr(0, 15), "\xEF\xBB\xBFNr;Markiert;");
  EXPECT_NE(semicolons.find(";Müller, Hans;\"Sagt \"\"ja\"\"; oder nein\";"), std::string::npos);
}

// Quotes inside a value stay as they are, because the TSV reader gives a quote meaning only at the
// start of a value. A leading one must therefore be wrapped and doubled.
TEST(WriterTest, TsvQuotesOnlyAValueThatStartsWithAQuote) {
  const std::string tsv = Render(Format::kTsv);
  EXPECT_NE(tsv.find("\tSagt \"ja\"; oder nein\t50% & $5 _#{x}~^\\\t\"\"\"Zitat\"\" vorn\"\t"),
            std::string::npos);
  EXPECT_NE(tsv.find("\t=1+2\t0765316897\t"), std::string::npos);
}

TEST(WriterTest, HtmlPageEscapesEveryValueAndNeedsNothingFromOutside) {
  WriterOptions options;
  options.title = "Kartei <Bücher> & Co";
  const std::string page = Render(Format::kHtml, options);
  // rfind with position 0 can match only at the start, so this is a test for the prefix.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">", 0),
            0u);
  EXPECT_NE(page.find("<title>Kartei &lt;Bücher&gt; &amp; Co</title>"), std::string::npos);
  EXPECT_NE(page.find("<tr><td class=\"z\">7</td><td>Müller, Hans</td><td>Sagt &quot;ja&quot;; "
                      "oder nein<span class=\"u\">50% &amp; $5 _#{x}~^\\</span></td><td></td>"
                      "<td>&lt;i&gt;Regal&lt;/i&gt;</td></tr>"),
            std::string::npos);
  EXPECT_EQ(page.find("<i>"), std::string::npos);
  size_t rows = 0;
  for (size_t at = page.find("<tr>"); at != std::string::npos; at = page.find("<tr>", at + 1)) ++rows;
  EXPECT_EQ(rows, 3u);  // the head and two cards
  // The search covers the card texts as well, so a test card containing one of these strings, even
  // "//", would fail here.
  for (const char* outside : {"http:", "https:", "//", "src=", "href=", "url(", "@import"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(page.find("<meta name=\"viewport\""), std::string::npos);
  EXPECT_NE(page.find("@media print"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");
}

TEST(WriterTest, JsonIsAnArrayOfObjectsWithTypedNumberAndMark) {
  const auto json = nlohmann::json::parse(Render(Format::kJson));
  ASSERT_TRUE(json.is_array());
  ASSERT_EQ(json.size(), 2u);
  // Compared with a number, so the text "7" would fail. An empty field is still written, as an
  // empty string.
  EXPECT_EQ(json[0]["Nr"], 7);
  EXPECT_EQ(json[0]["Markiert"], true);
  EXPECT_EQ(json[0]["Rückgabetermin"], "");
  // Without cards, Begin and End alone must still make a complete document.
  std::string empty;
  const auto writer = MakeWriter(Format::kJson, {});
  writer->Begin(empty);
  writer->End(empty, false);
  EXPECT_TRUE(nlohmann::json::parse(empty).empty());
}

TEST(WriterTest, BibtexEscapesTexAndMakesUniqueKeys) {
  const std::string bib = Render(Format::kBibtex);
  // The key is plain ASCII with ü as ue, while the author keeps the umlaut. The second card would
  // get the same key and has a letter appended.
  EXPECT_NE(bib.find("@book{Mueller,\n  author = {Müller, Hans},"), std::string::npos);
  EXPECT_NE(bib.find("@book{Muellera,"), std::string::npos);
  // The empty braces end each TeX command; without them \textbraceleft would run into the x after
  // it.
  EXPECT_NE(bib.find("subtitle = {50\\% \\& \\$5 \\_\\#\\textbraceleft{}x\\textbraceright{}"
                     "\\textasciitilde{}\\textasciicircum{}\\textbackslash{}}"),
            std::string::npos);
  // The surname is the part before the comma, or the last word if there is none, and the year is
  // picked out of "ca. 1990". With neither name nor year the stem is "Anonym".
  EXPECT_EQ(BibtexKeyStem(Cp("Müller, Hans"), "1990"), "Mueller1990");
  EXPECT_EQ(BibtexKeyStem(Cp("Hans Müller"), "ca. 1990"), "Mueller1990");
  EXPECT_EQ(BibtexKeyStem("", ""), "Anonym");
}

TEST(WriterTest, TextTableFitsTheWidth) {
  WriterOptions options;
  options.text_fields = {kAuthor, kTitle, kYear, kLocation};
  options.text_width = 60;
  const std::string table = Render(Format::kText, options);
  size_t start = 0;
  while (start < table.size()) {
    const size_t end = table.find('\n', start);
    // Width means characters. In code page 437 each takes one byte, whereas ü would count twice in
    // UTF-8. The scan relies on the last line ending with a line feed too.
    EXPECT_LE(Cp437FromUtf8(table.substr(start, end - start)).size(), 60u);
    start = end + 1;
  }
  EXPECT_NE(table.find("     7  Müller, Hans"), std::string::npos);
}

TEST(CsvReaderTest, RfcCasesAndLineNumbers) {
  const std::string text =
      "Autor,Titel\r\n"
      "\"Fontane, Theodor\",\"Sagt \"\"ja\"\"\"\r\n"
      "\r\n"
      "Eins,\"zwei\r\nZeilen\"\r\n"
      "Leer,\n"
      "Ende,ohne Zeilenende";
  const std::vector<TableRow> rows = ReadAllRows(Format::kCsv, text);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1].values, (std::vector<std::string>{"Fontane, Theodor", "Sagt \"ja\""}));
  EXPECT_EQ(rows[2].line, 4);
  EXPECT_EQ(rows[2].values[1], "zwei\r\nZeilen");
  EXPECT_EQ(rows[3].line, 6);
  EXPECT_EQ(rows[3].values, (std::vector<std::string>{"Leer", ""}));
  EXPECT_EQ(rows[4].values[1], "ohne Zeilenende");
}

TEST(CsvReaderTest, BrokenQuotesGiveTheLine) {
  struct Case {
    const char* text;
    int line;
  };
  const Case cases[] = {
      {"Autor,Titel\nA,B\n\"offen,C\nD,E\n", 3},
      {"Autor,Titel\nA,B\n\"zu\"x,C\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int rows = 0;
    const auto failure = ReadCsv(c.text, ',', [&rows](const TableRow&) { ++rows; });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->line, c.line);
  }
}

TEST(CsvReaderTest, DelimiterAndByteOrderMark) {
  // Only the first line counts, and quoted parts are left out: the commas in "a,b,c" and in the
  // second line would otherwise outvote the two semicolons. With no delimiter at all the comma is
  // assumed.
  EXPECT_EQ(DetectDelimiter("Autor;Titel;\"a,b,c\"\n1,2,3"), ';');
  EXPECT_EQ(DetectDelimiter("Autor\tTitel\n"), '\t');
  EXPECT_EQ(DetectDelimiter("Autor,Titel\n"), ',');
  EXPECT_EQ(DetectDelimiter("Autor\n"), ',');
  EXPECT_EQ(WithoutBom("\xEF\xBB\xBFNr"), "Nr");
}

TEST(TsvReaderTest, ExcelTabQuotingAndLineNumbers) {
  struct Case {
    const char* text;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> lines;
  };
  const Case cases[] = {
      {"A\tB\r\nx\t\r\n", {{"A", "B"}, {"x", ""}}, {1, 2}},
      {"A\tB\n\"\"\"Zitat\"\" vorn\"\tSagt \"ja\"\n",
       {{"A", "B"}, {"\"Zitat\" vorn", "Sagt \"ja\""}}, {1, 2}},
      {"A\tB\n\"zwei\r\nZeilen\"\tz\n\nC\tD", {{"A", "B"}, {"zwei\r\nZeilen", "z"}, {"C", "D"}},
       {1, 2, 5}},
      {"A\tB\n\"\"\t\"zu\"x\n", {{"A", "B"}, {"", "zux"}}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::vector<std::string>> rows;
    std::vector<int> lines;
    const auto failure = ReadTsv(c.text, [&](const TableRow& row) {
      rows.push_back(row.values);
      lines.push_back(row.line);
    });
    EXPECT_FALSE(failure.has_value());
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(lines, c.lines);
  }
  // An unclosed quote is refused here as well, with the line it opened on.
  const auto unclosed = ReadTsv("A\tB\nx\ty\n\"offen\tB\nC\tD\n", [](const TableRow&) {});
  ASSERT_TRUE(unclosed.has_value());
  EXPECT_EQ(unclosed->line, 3);
}

TEST(JsonReaderTest, KeysBecomeColumnsAndBadEntriesAreRefused) {
  // The header gathers the keys of both entries, as "Titel" first appears in the second. Numbers
  // and booleans become text and null becomes empty.
  const auto rows = ReadAllRows(
      Format::kJson, R"([{"Autor":"A","Jahr":1990,"Markiert":true},{"Titel":"T","Autor":null}])");
  ASSERT_EQ(rows.size(), 3u);
  const auto& header = rows[0].values;
  const auto at = [&](std::string_view name) {
    return std::find(header.begin(), header.end(), name) - header.begin();
  };
  EXPECT_EQ(rows[1].values[at("Jahr")], "1990");
  EXPECT_EQ(rows[1].values[at("Markiert")], "true");
  EXPECT_EQ(rows[2].values[at("Titel")], "T");
  EXPECT_EQ(rows[2].values[at("Autor")], "");
  const auto ignore = [](const TableRow&) {};
  // An object of cards keyed by their ids; lists and objects inside a card.
  const auto keyed = ReadAllRows(Format::kJson, R"({"17": {"title": "T", "tags": ["a", "", 2, null],
      "isbn": {"0": "x", "2": "y"}, "ids": {"isbn": "z", "gr": [1, 2]},
      "authors": [{"lf": "A, B", "role": "Author"}, {"lf": "C, D"}]},
      "18": {"title": "U"}})");
  ASSERT_EQ(keyed.size(), 3u);
  const auto& keys = keyed[0].values;
  const auto column = [&](std::string_view name) -> std::string {
    const auto at = std::find(keys.begin(), keys.end(), name);
    return at == keys.end() ? "<none>" : keyed[1].values[at - keys.begin()];
  };
  EXPECT_EQ(column("title"), "T");
  // The empty string and null are left out, so no stray separators appear.
  EXPECT_EQ(column("tags"), "a; 2");
  EXPECT_EQ(column("isbn"), "x; y");
  EXPECT_EQ(column("isbn.0"), "<none>");  // numbered keys are list positions
  // An object inside a card gives a joined column under its own name and further ones for its
  // keys.
  EXPECT_EQ(column("ids"), "z; 1; 2");
  EXPECT_EQ(column("ids.isbn"), "z");
  EXPECT_EQ(column("ids.gr"), "1; 2");
  EXPECT_EQ(column("authors.lf"), "A, B; C, D");
  // The second author has no role and leaves no gap, so the entries of this column do not line up
  // with those of authors.lf.
  EXPECT_EQ(column("authors.role"), "Author");
  // In a JSON document the line is the position of the entry: card 18 is the second, though it
  // stands on the fourth line of the text.
  EXPECT_EQ(keyed[2].line, 2);
  EXPECT_EQ(ReadJson(R"({"1": {"a": "b"}, "2": "c"})", false, ignore)->line, 2);
  // A single card is taken for an object of cards; its first value "A" is no card, so entry 1 is
  // refused.
  EXPECT_EQ(ReadJson(R"({"Autor":"A"})", false, ignore)->line, 1);
  EXPECT_EQ(ReadJson(R"([{"Autor":"A"},"B"])", false, ignore)->line, 2);
  EXPECT_EQ(ReadJson("{\"Autor\":\"A\"}\n\n[1]\n", true, ignore)->line, 3);
  // Broken JSON comes back as a failure and not as an exception.
  EXPECT_TRUE(ReadJson("[", false, ignore).has_value());
}

}  // namespace
}  // namespace bukiva::cli
