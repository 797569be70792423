// The ISBN lookup's readers and mappings: records shaped like the national library's MARC21-xml
// and Open Library's JSON, turned into card fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "lookup/book_fields.hh"
#include "lookup/isbn_lookup.hh"
#include "lookup/lookup_settings.hh"
#include "lookup/marc_record.hh"
#include "lookup/record_mapping.hh"
#include "text/cp437.hh"

namespace bukiva {
namespace {

// A missing file is not reported here: the stream yields an empty string, and the test fails later
// at the reader's answer. Binary mode keeps the bytes as stored.
std::string Fixture(const char* name) {
  std::ifstream in(std::filesystem::path(BUKIVA_SOURCE_DIR) / "tests/data/isbn" / name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One datafield-only record around the given fields, as an SRU answer.
std::string SruWith(const std::string& fields) {
  // The fields go in unescaped, so callers must pass well-formed XML.
  return R"(<searchRetrieveResponse xmlns="http://www.loc.gov/zing/srw/"><records><record>)"
         R"(<recordData><record xmlns="http://www.loc.gov/MARC21/slim">)" +
         fields + "</record></recordData></record></records></searchRetrieveResponse>";
}

BookFields FromSru(const std::string& xml, const std::string& isbn13) {
  const SruAnswer answer = ReadSruAnswer(xml);
  // ASSERT_EQ would not compile in a function that returns a value, so after a failure the mapping
  // still runs on whatever record the answer holds.
  EXPECT_EQ(answer.kind, SruAnswer::kRecord) << answer.reason;
  return BookFromMarc(answer.record, isbn13);
}

TEST(MarcMappingTest, GermanNovelWithSeriesAndPrice) {
  const BookFields book = FromSru(Fixture("dnb_novel.xml"), "9783150099001");
  // The comparison covers the whole book, so a field not set here must come out empty; a value too
  // many fails like a missing one.
  BookFields expected;
  expected.values[kAuthor] = "Fontane, Theodor";
  expected.values[kTitle] = "Der Stechlin";  // the non-sorting marks are dropped
  expected.values[kSubtitle] = "Roman";
  expected.values[kSeries] = "Reclams Universal-Bibliothek Nr. 9900";
  expected.values[kSubject] = "Adel";
  expected.values[kPublisher] = "Reclam, Stuttgart";
  expected.values[kYear] = "2013";
  expected.values[kEdition] = "3";
  expected.values[kPages] = "479";
  expected.values[kPrice] = "7,80";
  EXPECT_EQ(book, expected);
  // Of two 020 fields, the one of the ISBN asked for gives the price.
  EXPECT_EQ(FromSru(Fixture("dnb_novel.xml"), "9783111111117").values[kPrice], "24,00");
}

TEST(MarcMappingTest, TwoAuthorsAnEditorAnd260) {
  const BookFields book = FromSru(Fixture("dnb_two_authors.xml"), "9783446187658");
  EXPECT_EQ(book.values[kAuthor], "Brandt, Hanna; Körner, Paul");  // the editor (edt) is not
  EXPECT_EQ(book.values[kTitle], "Grundlagen der Statik");
  EXPECT_EQ(book.values[kVolume], "2");
  EXPECT_EQ(book.values[kPublisher], "Hanser, München");
  EXPECT_EQ(book.values[kYear], "1998");
  EXPECT_EQ(book.values[kEdition], "2");
  EXPECT_EQ(book.values[kPages], "335");
  EXPECT_EQ(book.values[kPrice], "");  // DM is no amount in EUR
  EXPECT_EQ(book.values[kSeries], "");
}

TEST(MarcMappingTest, MissingFieldsStayEmptyAndTheYearComesFrom008) {
  // In a 008 field characters 7 to 10, counted from 0, hold the year: after 850101s comes 1985. An
  // extent of [8] Bl. gives no page count.
  const BookFields book = FromSru(SruWith(
      R"(<controlfield tag="008">850101s1985    gw ||||| |||| 00||||ger  </controlfield>)"
      R"(<datafield tag="245" ind1="0" ind2="0"><subfield code="a">Gedichte</subfield></datafield>)"
      R"(<datafield tag="300"><subfield code="a">[8] Bl.</subfield></datafield>)"),
      "9783000000010");
  BookFields expected;
  expected.values[kTitle] = "Gedichte";
  expected.values[kYear] = "1985";
  EXPECT_EQ(book, expected);
}

TEST(MarcMappingTest, PagesEditionsAndPricesInTheirWrittenForms) {
  struct Case {
    const char* extent;
    const char* pages;
  };
  // The number taken is the one before S., pages or p.; roman numerals ahead of it are passed
  // over. Volumes are no pages, and a number of five digits is dropped, not shortened.
  for (const Case& c : {Case{"XII, 335 S.", "335"}, Case{"128 pages : illustrations", "128"},
                        Case{"vi, 90 p.", "90"}, Case{"2 Bände", ""}, Case{"12345 Seiten", ""}}) {
    const BookFields book = FromSru(
        SruWith(std::string(R"(<datafield tag="300"><subfield code="a">)") + c.extent +
                "</subfield></datafield>"),
        "");
    EXPECT_EQ(book.values[kPages], c.pages) << c.extent;
  }
  struct Priced {
    const char* text;
    const char* price;
  };
  // EUR may stand before or after the amount, which may have a point or a comma; the result has a
  // comma and two decimals, so EUR 10 gives 10,00. Another currency or four digits before the
  // point give nothing. With no ISBN asked for, an 020 field that holds only a price still serves.
  for (const Priced& c : {Priced{"EUR 7.80", "7,80"}, Priced{"Pb. : 12,50 EUR", "12,50"},
                          Priced{"EUR 10", "10,00"}, Priced{"sfr 14.90", ""},
                          Priced{"EUR 1234.50", ""}}) {
    const BookFields book = FromSru(
        SruWith(std::string(R"(<datafield tag="020"><subfield code="c">)") + c.text +
                "</subfield></datafield>"),
        "");
    EXPECT_EQ(book.values[kPrice], c.price) << c.text;
  }
}

TEST(SruAnswerTest, EmptyBrokenAndHostileAnswers) {
  // An answer without hits is a valid one and must stay apart from the unreadable ones below.
  EXPECT_EQ(ReadSruAnswer(Fixture("dnb_nothing.xml")).kind, SruAnswer::kNoRecord);
  struct Case {
    const char* reason;
    std::string xml;
  };
  // The first text breaks off and is no XML; the second is whole but has another root. In the
  // fourth, entity c would grow to 10 * 10 * 10 = 1,000 letters; it and the fifth are refused for
  // having a document type at all.
  const Case cases[] = {
      {"kein gültiges XML", "<html><body>Wartung"},
      {"keine SRU-Antwort", "<html><body>Wartung</body></html>"},
      {"SRU-Fehler: Query syntax error",
       R"(<searchRetrieveResponse><diagnostics><diagnostic><message>Query syntax error</message>)"
       R"(</diagnostic></diagnostics></searchRetrieveResponse>)"},
      {"Dokumenttyp",  // an entity bomb
       R"(<?xml version="1.0"?><!DOCTYPE r [<!ENTITY a "aaaaaaaaaa">)"
       R"(<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>)"
       R"(<searchRetrieveResponse><records><record><recordData><record><datafield tag="245">)"
       R"(<subfield code="a">&c;</subfield></datafield></record></recordData></record></records>)"
       R"(</searchRetrieveResponse>)"},
      {"Dokumenttyp",  // an external subset
       R"(<?xml version="1.0"?><!DOCTYPE r SYSTEM "http://127.0.0.1:9/x.dtd">)"
       R"(<searchRetrieveResponse/>)"},
  };
  for (const Case& c : cases) {
    const SruAnswer answer = ReadSruAnswer(c.xml);
    EXPECT_EQ(answer.kind, SruAnswer::kUnreadable) << c.xml;
    EXPECT_NE(answer.reason.find(c.reason), std::string::npos) << answer.reason;
  }
}

TEST(OpenLibraryMappingTest, EnglishBookWithFirstLastNames) {
  const OpenLibraryAnswer answer =
      ReadOpenLibraryAnswer(Fixture("openlibrary_fox.json"), "ISBN:9780140328721");
  ASSERT_EQ(answer.kind, OpenLibraryAnswer::kRecord) << answer.reason;
  BookFields expected;
  // Names written with the surname last are turned round, and several authors are joined with a
  // semicolon.
  expected.values[kAuthor] = "Dahl, Roald; Blake, Quentin";
  expected.values[kTitle] = "Fantastic Mr. Fox";
  expected.values[kSubject] = "Animals";
  expected.values[kPublisher] = "Puffin, New York, USA";
  expected.values[kYear] = "1988";
  expected.values[kPages] = "96";
  EXPECT_EQ(answer.book, expected);
}

TEST(OpenLibraryMappingTest, EmptyWrongAndOddlyTypedAnswers) {
  // An empty object means that nothing is known of the ISBN; an array at the top or a text cut
  // short is unreadable.
  EXPECT_EQ(ReadOpenLibraryAnswer("{}", "ISBN:9780140328721").kind, OpenLibraryAnswer::kNoRecord);
  EXPECT_EQ(ReadOpenLibraryAnswer("[1,2]", "ISBN:1").kind, OpenLibraryAnswer::kUnreadable);
  EXPECT_EQ(ReadOpenLibraryAnswer("{\"ISBN:1\": ", "ISBN:1").kind, OpenLibraryAnswer::kUnreadable);
  // Brackets nested 100,000 deep would exhaust the stack of a parser that recurses without a
  // limit; here they must end as an ordinary unreadable answer.
  EXPECT_EQ(ReadOpenLibraryAnswer(std::string(100000, '['), "ISBN:1").kind,
            OpenLibraryAnswer::kUnreadable);
  // Values of the wrong type count as missing; the record is still one.
  const OpenLibraryAnswer odd = ReadOpenLibraryAnswer(
      R"({"ISBN:1": {"title": 5, "authors": "Roald Dahl", "number_of_pages": -3,)"
      R"( "publishers": [7], "publish_date": "ca. 1975?", "subtitle": "A \u0007tale"}})",
      "ISBN:1");
  ASSERT_EQ(odd.kind, OpenLibraryAnswer::kRecord);
  BookFields expected;
  // The year is picked out of "ca. 1975?", and the control character goes without leaving a gap.
  // Title, authors, page count and publishers stay empty.
  expected.values[kYear] = "1975";
  expected.values[kSubtitle] = "A tale";
  EXPECT_EQ(odd.book, expected);
}

TEST(TidyValueTest, RecordPunctuationBracketsAndControls) {
  struct Case {
    const char* raw;
    const char* tidy;
  };
  // A colon goes only after a blank, so "S. 3:" keeps its own, while a comma goes without one. C2
  // 98 and C2 9C are the non-sorting marks in UTF-8; the literal is split before Die because D is
  // a hex digit and would be read as part of the escape.
  const Case cases[] = {
      {"Roman /", "Roman"},          {"Stuttgart :", "Stuttgart"},
      {"[Stuttgart]", "Stuttgart"},  {"Reclam,", "Reclam"},
      {"Gedichte ; ", "Gedichte"},   {"a\tb\r\nc", "a b c"},
      {"\xC2\x98" "Die\xC2\x9C Pest", "Die Pest"},
      {"S. 3:", "S. 3:"},            {"  ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TidyValue(c.raw), c.tidy) << c.raw;
  // The last word counts as the surname; a single word or a name that already has a comma stays as
  // it is.
  EXPECT_EQ(SurnameFirst("J. R. R. Tolkien"), "Tolkien, J. R. R.");
  EXPECT_EQ(SurnameFirst("Homer"), "Homer");
  EXPECT_EQ(SurnameFirst("Dahl, Roald"), "Dahl, Roald");
}

TEST(CardFromBookTest, ConvertsCutsAndReportsEachChange) {
  BookFields book;
  book.values[kAuthor] = "Miłosz, Czesław";  // not in code page 437
  book.values[kSubject] = "Литература";
  book.values[kTitle] = std::string(60, 'T');
  book.values[kSubtitle] = "Über Bäume";     // in code page 437: unchanged, not reported
  const Transliteration latin;
  // The ISBN comes from the caller, not from the book; its outer blanks are trimmed and its
  // hyphens kept, and neither is listed as a change.
  const LookedUpCard card = CardFromBook(book, " 978-3-15-009900-1 ", latin);
  EXPECT_EQ(card.card.fields[kAuthor], "Milosz, Czeslaw");
  EXPECT_EQ(card.card.fields[kSubject], "Literatura");
  EXPECT_EQ(card.card.fields[kTitle], std::string(50, 'T'));
  // The book holds UTF-8 and the card code page 437, so the expected text must be converted.
  EXPECT_EQ(card.card.fields[kSubtitle], Cp("Über Bäume"));
  EXPECT_EQ(card.card.fields[kIsbn], "978-3-15-009900-1");
  // The changes come in the order author, title, subject, although subject was set before title
  // above. The length is asserted because the lines below index the list.
  ASSERT_EQ(card.changes.size(), 3u);
  EXPECT_EQ(card.changes[0].field, kAuthor);
  EXPECT_TRUE(card.changes[0].transliterated);
  EXPECT_EQ(card.changes[1].field, kTitle);
  EXPECT_TRUE(card.changes[1].cut);
  EXPECT_FALSE(card.changes[1].transliterated);
  EXPECT_EQ(card.changes[2].field, kSubject);
}

TEST(CardFromBookTest, OnlyEmptyOrBlankFieldsAreFilled) {
  CardRecord typed;
  typed.fields[kAuthor] = "Eigener Autor";
  typed.fields[kTitle] = " ";  // visited and left empty by the editor
  CardRecord found;
  found.fields[kAuthor] = "Fontane, Theodor";
  found.fields[kTitle] = "Der Stechlin";
  found.fields[kYear] = "1898";
  // Two were filled, title and year: a field with only a blank counts as empty. The typed author
  // stays, and a field that is empty in both cards is not counted.
  EXPECT_EQ(FillEmptyFields(typed, found), 2);
  EXPECT_EQ(typed.fields[kAuthor], "Eigener Autor");
  EXPECT_EQ(typed.fields[kTitle], "Der Stechlin");
  EXPECT_EQ(typed.fields[kYear], "1898");
  EXPECT_EQ(typed.fields[kLocation], "");
}

TEST(LookupSettingsTest, SourcesTimeoutsAndRequests) {
  std::string error;
  // The sources keep the order typed and lose the blanks around them.
  EXPECT_EQ(ParseSources(" openlibrary , dnb", error),
            (std::vector<Source>{Source::kOpenLibrary, Source::kDnb}));
  // An empty list is a valid choice and differs from the missing value that a refused text gives.
  EXPECT_EQ(ParseSources("none", error), std::vector<Source>{});
  EXPECT_FALSE(ParseSources("dnb,google", error));
  EXPECT_NE(error.find("google"), std::string::npos);
  EXPECT_FALSE(ParseSources(",", error));
  EXPECT_EQ(ParseTimeout("1", error), 1);
  EXPECT_FALSE(ParseTimeout("0", error));
  EXPECT_FALSE(ParseTimeout("9999", error));
  // The equals sign inside the query is written as %3D so that it is not taken for one between a
  // parameter and its value.
  EXPECT_EQ(RequestUrl(Source::kDnb, "https://services.dnb.de/sru/dnb", "3150099005"),
            "https://services.dnb.de/sru/dnb?version=1.1&operation=searchRetrieve"
            "&query=isbn%3D3150099005&recordSchema=MARC21-xml&maximumRecords=1");
  // The slash that ends the base address must not be doubled before api.
  EXPECT_EQ(RequestUrl(Source::kOpenLibrary, "http://127.0.0.1:8000/", "9780140328721"),
            "http://127.0.0.1:8000/api/books?bibkeys=ISBN:9780140328721&format=json&jscmd=data");
}

}  // namespace
}  // namespace bukiva
