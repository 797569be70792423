// BibTeX both ways: card text as LaTeX and back, name lists, the field table, and the reader
// of BibTeX files shaped like those other programs write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/bibtex_fields.hh"
#include "cli/bibtex_names.hh"
#include "cli/bibtex_reader.hh"
#include "cli/columns.hh"
#include "cli/latex_text.hh"
#include "files/card_record.hh"
#include "text/cp437.hh"
#include "text/import_value.hh"

namespace bukiva::cli {
namespace {

std::string Latex(std::string_view utf8) {
  std::string out;
  AppendLatex(out, Cp(utf8));
  return out;
}

// Counting alone would accept "}{", so a depth below 0 fails at once. A backslash is not looked
// at: an escaped brace counts like any other, and the writer has to name braces by command to
// pass.
bool BracesBalance(std::string_view latex) {
  int depth = 0;
  for (char c : latex) {
    depth += c == '{' ? 1 : c == '}' ? -1 : 0;
    if (depth < 0) return false;
  }
  return depth == 0;
}

// Sends each code from 1 to 255 through the writer and the reader. LatexKeepsCode decides which
// result is due: the same text again, or a replacement in printable ASCII.
TEST(LatexTextTest, EveryCodeComesBackOrAsItsStandIn) {
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    // Between two letters, so that ligatures and swallowed blanks would show.
    const std::string text = std::string("a") + static_cast<char>(code) + "b";
    std::string latex;
    AppendLatex(latex, text);
    EXPECT_TRUE(BracesBalance(latex)) << latex;
    const std::string back = ImportValue(PlainFromLatex(latex), 0).cp437;
    if (LatexKeepsCode(static_cast<unsigned char>(code))) {
      EXPECT_EQ(back, text) << latex;
    } else {
      // Three characters are the letters a and b and at least one sign between them, so a code
      // that vanishes without a trace fails here.
      ASSERT_GE(back.size(), 3u) << latex;  // a stand-in of ASCII letters and signs
      for (char c : back) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << latex;
    }
  }
}

TEST(LatexTextTest, WritesWhatPdflatexSetsAsWritten) {
  struct Case {
    const char* card;
    const char* latex;
  };
  // An empty group parts signs that TeX would join into one, so "--" goes out as "-{}-". Behind a
  // command it ends the name and keeps the next blank from being swallowed.
  const Case cases[] = {
      {"Ach \"so\"", "Ach \"{}so\"{}"},  // babel's ngerman leaves "{} alone
      {"50% & $5 _#", "50\\% \\& \\$5 \\_\\#"},
      {"{x}~^\\",
       "\\textbraceleft{}x\\textbraceright{}\\textasciitilde{}\\textasciicircum{}"
       "\\textbackslash{}"},
      {"a<b>c|d", "a\\textless{}b\\textgreater{}c\\textbar{}d"},
      {"1914--1918 ''x'' ,,y !`", "1914-{}-1918 '{}'x'{}' ,{},y !{}`"},
      {"Müßiggang, Æra", "Müßiggang, Æra"},
      {"a\u00A0b", "a\\nobreakspace{}b"},
      {"π ≈ 3", "\\ensuremath{\\pi} \\ensuremath{\\approx} 3"},
      {"xⁿ", "x\\ensuremath{^{n}}"},
      {"┌─┐ ░", "+-+ \\#"},
      {"10 ₧", "10 Pts"},
  };
  for (const Case& c : cases) EXPECT_EQ(Latex(c.card), c.latex) << c.card;
}

// Reads spellings the writer above does not produce, so these cases go one way only and have no
// round trip.
TEST(LatexTextTest, ReadsTheLatexOfOtherProgramsFiles) {
  struct Case {
    const char* latex;
    const char* plain;
  };
  // A blank that ends a command name is swallowed: "\ss ss" gives "ßss". An unknown command goes
  // but its argument stays. In the last case the double backslash becomes a blank too, which with
  // the blanks on both sides makes three. Outer blanks are cut, while the two inside "zwei
  // Blanks" stay.
  const Case cases[] = {
      {"M{\\\"u}ller", "Müller"},
      {"M\\\"{u}ller M\\\"uller M\\\" uller", "Müller Müller Müller"},
      {"Stra{\\ss}e Stra\\ss{}e \\ss ss", "Straße Straße ßss"},
      {"\\'Ecole \\`a \\c{c}a \\^{o} \\~n \\v{C}apek \\\"{\\i} \\r{A}", "École à ça ô ñ Čapek ï Å"},
      {"{\\O}sterg{\\aa}rd {\\AE}", "Østergård Æ"},
      {"1914--1918, A---B", "1914-1918, A-B"},
      {"``Zitat'' und ,,Zitat``", "\"Zitat\" und \"Zitat\""},
      {"{{Gesch{\\\"u}tzte}} {Gro\\ss}schreibung", "Geschützte Großschreibung"},
      {"$\\alpha$-Zerfall, \\ensuremath{\\pi}, $x^2$, $x^{n}$", "α-Zerfall, π, x², xⁿ"},
      {"\\emph{kursiv} und \\textbf{fett}", "kursiv und fett"},
      {"Dr.~Müller, S.\\,3", "Dr. Müller, S. 3"},
      {"\\& \\% \\$ \\# \\_ \\{", "& % $ # _ {"},
      {"\\textquotedbl{}x\\textquotedbl{} \\guillemotleft{}y\\guillemotright{}", "\"x\" «y»"},
      {"  zwei  Blanks  ", "zwei  Blanks"},
      {"kaputt \\\" {\\'", "kaputt"},  // an accent without its letter at the end
      {"\\unbekannt{Argument} \\\\ neu", "Argument   neu"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainFromLatex(c.latex), c.plain) << c.latex;
}

TEST(BibtexNamesTest, CardNamesBecomeANameListAndBack) {
  struct Case {
    const char* card;
    const char* bibtex;
  };
  // Braces hold together what BibTeX would take apart: a name of several words without a comma,
  // and an "and" that belongs to a name. A single word such as Goethe needs none. "u. a." and
  // "others" stand for each other.
  const Case cases[] = {
      {"Kernighan, Brian W.; Ritchie, Dennis M.", "Kernighan, Brian W. and Ritchie, Dennis M."},
      {"Deutsche Bahn AG", "{Deutsche Bahn AG}"},
      {"Goethe", "Goethe"},
      {"Müller, Hans; u. a.", "Müller, Hans and others"},
      {"Meier and Sons, Ltd.", "Meier {and} Sons, Ltd."},
      {"van Beethoven, Ludwig", "van Beethoven, Ludwig"},
      {"Knuth, Jr., Donald E.", "Knuth, Jr., Donald E."},
  };
  for (const Case& c : cases) {
    std::string bibtex;
    AppendBibtexNames(bibtex, Cp(c.card));
    EXPECT_EQ(bibtex, c.bibtex);
    // Reads back what was just written, not the expected text, so this checks that the two
    // functions fit each other.
    EXPECT_EQ(CardNamesFromBibtex(bibtex), c.card) << c.bibtex;
  }
}

// These spellings differ from what the cards would give, so they are only read. The result has the
// surname first and "; " between names.
TEST(BibtexNamesTest, GivenNamesFirstTurnToTheCardsOrder) {
  struct Case {
    const char* bibtex;
    const char* card;
  };
  // The lower-case "van" goes with the surname, and "AND" parts names as "and" does, but not
  // inside braces. A comma without a blank gets one, and the empty names before and after Solo are
  // dropped.
  const Case cases[] = {
      {"Brian W. Kernighan and Dennis M. Ritchie", "Kernighan, Brian W.; Ritchie, Dennis M."},
      {"Ludwig van Beethoven AND J{\\\"o}rg M{\\\"u}ller", "van Beethoven, Ludwig; Müller, Jörg"},
      {"{Barnes and Noble} and others", "Barnes and Noble; u. a."},
      {"Aristoteles", "Aristoteles"},
      {"M{\\\"u}ller,Hans", "Müller, Hans"},
      {" and Solo and ", "Solo"},
  };
  for (const Case& c : cases) EXPECT_EQ(CardNamesFromBibtex(c.bibtex), c.card) << c.bibtex;
}

CardTexts Texts(const std::array<std::string, kFieldCount>& cp437) {
  CardTexts texts;
  for (int f = 0; f < kFieldCount; ++f) texts[f] = cp437[f];
  return texts;
}

// Fields that are not listed stay empty, so a case names only what it is about.
std::array<std::string, kFieldCount> CardOf(
    std::initializer_list<std::pair<int, const char*>> utf8) {
  std::array<std::string, kFieldCount> card;
  for (const auto& [field, text] : utf8) card[field] = Cp(text);
  return card;
}

// The card fields an entry made of the exported fields gives, back in code page 437.
std::array<std::string, kFieldCount> ThroughBibtex(const std::array<std::string, kFieldCount>& card,
                                                   BibtexEntry* entry_out = nullptr) {
  // The entry is filled straight from the exported pairs. No BibTeX file text is written or
  // parsed, so a failure here lies in the field table or the value conversion, not in ReadBibtex.
  BibtexEntry entry;
  for (const auto& [name, value] : BibtexFieldsOfCard(Texts(card))) {
    entry.fields.emplace_back(std::string(name), value);
  }
  std::vector<bool> used;
  const auto utf8 = CardFieldsOfEntry(entry, used);
  // Each flag must be set: an exported field that the import does not take would lose its value on
  // the way back.
  for (const bool u : used) EXPECT_TRUE(u);
  std::array<std::string, kFieldCount> back;
  for (int f = 0; f < kFieldCount; ++f) back[f] = ImportValue(utf8[f], kFieldMaximum[f]).cp437;
  if (entry_out) *entry_out = entry;
  return back;
}

// Nineteen card fields give nineteen BibTeX fields, but not one for one: the publisher splits into
// publisher and address, while the two remarks share one note. Comparing the whole card shows that
// both steps can be undone.
TEST(BibtexFieldsTest, EveryFieldHasItsPlaceAndComesBack) {
  const auto card = CardOf({{kAuthor, "Kernighan, Brian W.; Ritchie, Dennis M."},
                            {kTitle, "Ach \"so\""},
                            {kSubtitle, "π ≈ 3"},
                            {kSeries, "Universal-Bibliothek"},
                            {kSubject, "Roman, Klassik"},
                            {kPublisher, "Reclam, Stuttgart"},
                            {kVolume, "Bd. 1"},
                            {kIsbn, "3-15-006961-0"},
                            {kYear, "1995"},
                            {kEdition, "2"},
                            {kPages, "335"},
                            {kPrice, "12,80"},
                            {kLocation, "Regal 1, Fach 1"},
                            {kBorrowedFrom, "Anna"},
                            {kReturnDate, "1.2.2020"},
                            {kLentTo, "Bert"},
                            {kLentOn, "3.4.2021"},
                            {kRemark1, "Geschenk"},
                            {kRemark2, "von Oma"}});
  BibtexEntry entry;
  EXPECT_EQ(ThroughBibtex(card, &entry), card);
  // The order counts as well as the names. "Bd. 1" is not a bare number and goes to number, where
  // a plain "3" would go to volume. The backslash and blank in note mark where the first remark
  // line ends.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"author", "Kernighan, Brian W. and Ritchie, Dennis M."},
      {"title", "Ach \"{}so\"{}"},
      {"subtitle", "\\ensuremath{\\pi} \\ensuremath{\\approx} 3"},
      {"series", "Universal-Bibliothek"},
      {"number", "Bd. 1"},
      {"publisher", "Reclam"},
      {"address", "Stuttgart"},
      {"year", "1995"},
      {"edition", "2"},
      {"pagetotal", "335"},
      {"isbn", "3-15-006961-0"},
      {"keywords", "Roman, Klassik"},
      {"library", "Regal 1, Fach 1"},
      {"note", "Geschenk\\ von Oma"},
      {"usera", "12,80"},
      {"userb", "Anna"},
      {"userc", "1.2.2020"},
      {"userd", "Bert"},
      {"usere", "3.4.2021"},
  };
  EXPECT_EQ(entry.fields, expected);
}

// The field a value goes to can depend on the value itself. Each case checks the chosen names in
// order and then that the card comes back.
TEST(BibtexFieldsTest, NumbersYearsPublishersAndRemarksChooseTheirFields) {
  struct Case {
    std::array<std::string, kFieldCount> card;
    std::vector<std::string> names;  // the fields written, in order
  };
  // With " eins" added the first remark has 49 characters; it must come back with its line break
  // in the same place.
  const std::string long_line(44, 'x');
  // "o.J." is no number, so it goes to pubstate instead of year. The publisher is split at a comma
  // with a blank: "Reclam,Stuttgart" stays whole, as joining the parts again would add a blank
  // that the card never had. A second remark without a first still returns to the second line, and
  // an empty card writes no field.
  const Case cases[] = {
      {CardOf({{kVolume, "3"}, {kYear, "o.J."}}), {"volume", "pubstate"}},
      {CardOf({{kPublisher, "Hoffmann and Campe, Hamburg"}}), {"publisher", "address"}},
      {CardOf({{kPublisher, "Reclam"}}), {"publisher"}},
      {CardOf({{kPublisher, "Reclam,Stuttgart"}}), {"publisher"}},
      {CardOf({{kRemark2, "nur Zeile zwei"}}), {"note"}},
      {CardOf({{kRemark1, (long_line + " eins").c_str()}, {kRemark2, "zwei drei"}}), {"note"}},
      {CardOf({{kRemark1, "eins "}, {kRemark2, "zwei"}}), {"note"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    BibtexEntry entry;
    const auto back = ThroughBibtex(c.card, &entry);
    std::vector<std::string> names;
    for (const auto& field : entry.fields) names.push_back(field.first);
    EXPECT_EQ(names, c.names);
    // A blank at the end of a remark line is lost like any value's outer blanks.
    auto expected = c.card;
    if (expected[kRemark1] == "eins ") expected[kRemark1] = "eins";
    // An empty card leaves no fields, and back() on an empty vector is undefined, hence the test
    // before it.
    EXPECT_EQ(back, expected) << (entry.fields.empty() ? "" : entry.fields.back().second);
  }
}

// A library as reference managers and hand-kept files have it.
constexpr std::string_view kLibrary = R"(% Literatur für die Arbeit
@String{rcl = "Reclam"}
@STRING(stgt = {Stuttgart})
@preamble{ "\newcommand{\noopsort}[1]{}" }

@Book{kernighan_c_1988,
	title = {The {C} Programming Language},
	isbn = {978-0-13-110362-7},
	publisher = {Prentice Hall},
	author = {Kernighan, Brian W. and Ritchie, Dennis M.},
	year = {1988},
	edition = {2},
	doi = {10.5555/576122},
}

@article{mueller2019,
  author = "J{\"o}rg M{\"u}ller and Anna {\ss}chmidt",
  title = "{\"U}ber die {"}Gr{\"o}{\ss}e{"} des Ganzen --- eine Betrachtung mit langem Titel",
  journal = {Zeitschrift f{\"u}r Kataloge},
  volume = 12, number = {3},
  pages = {101--117},
  date = {2019-05-01},
  month = jan,
  url = {https://example.org/x},
}

@book(faust,
  author = {Goethe, Johann Wolfgang von},
  title = {Faust},
  subtitle = {Der Trag{\"o}die erster Teil},
  publisher = rcl # ", " # stgt,
  location = {Stuttgart},
  pages = {136},
  note = {Schullekt{\"u}re},
  keywords = {Drama},
)

@Comment{jabref-meta: databaseType:biblatex;}
@collection{sammel, editor = {Schmidt, Eva}, title = {Sammelband}, series = undefined,}
)";

// What one run of ReadBibtex delivers: the rows passed to its callback, the notes, and a failure
// that is empty when the text was accepted.
struct Collected {
  std::vector<TableRow> rows;
  std::vector<std::string> notes;
  std::optional<ReadFailure> failure;
};

Collected ReadLibrary(std::string_view text) {
  Collected c;
  c.failure = ReadBibtex(
      text, [&c](const TableRow& row) { c.rows.push_back(row); }, &c.notes);
  return c;
}

TEST(BibtexReaderTest, ReadsALibraryFieldByField) {
  const Collected c = ReadLibrary(kLibrary);
  ASSERT_FALSE(c.failure) << c.failure->reason;
  // The header and four entries. @string, @preamble and @comment give no row, and the entry in
  // round brackets counts like the others.
  ASSERT_EQ(c.rows.size(), 5u);
  EXPECT_EQ(c.rows[0].values[kAuthor], "Autor");  // the header: the card's labels
  const auto field = [&c](size_t row, int f) { return c.rows[row].values[f]; };
  // Lines count from 1, and a row carries the line its entry starts on.
  EXPECT_EQ(c.rows[1].line, 6);
  EXPECT_EQ(field(1, kAuthor), "Kernighan, Brian W.; Ritchie, Dennis M.");
  EXPECT_EQ(field(1, kTitle), "The C Programming Language");
  EXPECT_EQ(field(1, kIsbn), "978-0-13-110362-7");
  EXPECT_EQ(field(1, kEdition), "2");
  EXPECT_EQ(c.rows[2].line, 16);
  EXPECT_EQ(field(2, kAuthor), "Müller, Jörg; ßchmidt, Anna");
  // A quotation mark in braces does not end a value that is itself set in quotation marks, and the
  // three hyphens come in as one.
  EXPECT_EQ(field(2, kTitle), "Über die \"Größe\" des Ganzen - eine Betrachtung mit langem Titel");
  EXPECT_EQ(field(2, kSeries), "Zeitschrift für Kataloge");
  EXPECT_EQ(field(2, kVolume), "12");
  // The entry has no year field; the year is taken from the date 2019-05-01.
  EXPECT_EQ(field(2, kYear), "2019");
  EXPECT_EQ(field(2, kPages), "");  // a page range is no page count
  EXPECT_EQ(field(3, kSubtitle), "Der Tragödie erster Teil");
  // The macros and the string between them join to "Reclam, Stuttgart", and location is then added
  // behind another ", ", so the town appears twice.
  EXPECT_EQ(field(3, kPublisher), "Reclam, Stuttgart, Stuttgart");
  EXPECT_EQ(field(3, kPages), "136");
  EXPECT_EQ(field(3, kRemark1), "Schullektüre");
  EXPECT_EQ(field(3, kSubject), "Drama");
  EXPECT_EQ(field(4, kAuthor), "Schmidt, Eva");  // the editor where no author is given
  EXPECT_EQ(field(4, kSeries), "");
  // The note on the undefined macro comes first although it concerns the last entry; the field
  // notes follow in file order. "pages" is listed for the range 101--117, even though the 136 of
  // another entry was taken.
  const std::vector<std::string> notes = {
      "Zeile 39: @string \"undefined\" nicht definiert, bleibt leer",
      "BibTeX-Feld \"doi\" hat keinen Platz auf der Karte, wird übergangen",
      "BibTeX-Feld \"number\" hat keinen Platz auf der Karte, wird übergangen",
      "BibTeX-Feld \"pages\" hat keinen Platz auf der Karte, wird übergangen",
      "BibTeX-Feld \"month\" hat keinen Platz auf der Karte, wird übergangen",
      "BibTeX-Feld \"url\" hat keinen Platz auf der Karte, wird übergangen",
  };
  EXPECT_EQ(c.notes, notes);
}

TEST(BibtexReaderTest, RefusesBrokenFilesWithTheirLine) {
  struct Case {
    std::string text;
    int line;
    const char* reason;
  };
  // 65 braces inside the value pass the limit of 64 by themselves, whether or not the outer ones
  // are counted.
  const std::string deep =
      "@book{k, title = {" + std::string(65, '{') + std::string(65, '}') + "}}";
  const std::string long_value = "@book{k, note = {" + std::string(70000, 'x') + "}}";
  // An entry without an end is reported at the line it starts on, a missing sign at the line where
  // it is missed. The case with zero bytes gives its length of 3, since a plain C string would end
  // at the first zero.
  const Case cases[] = {
      {"@book{k,\n title = {offen\n}\n", 1, "Eintrag ohne Ende"},
      {"@book{k,\n title \"x\"}", 2, "nach title fehlt ="},
      {"@book{k,\n title = {x} year = 1}", 2, "erwartet wird , oder }"},
      {"@book{k, title = \"a}b\"}", 1, "} ohne {"},
      {"\n\n@book{k, title = }", 3, "Wert erwartet"},
      {std::string("\x01\x00\x00", 3) + "Titel", 1, "keine BibTeX-Datei"},
      {deep, 1, "Klammern tiefer als 64"},
      {long_value, 1, "Wert länger als 65536"},
  };
  for (const Case& c : cases) {
    // Shortened because one of the texts is over 70000 characters long.
    SCOPED_TRACE(c.text.substr(0, 40));
    const Collected read = ReadLibrary(c.text);
    // Stops this test if nothing was refused, as the next lines read through the optional.
    ASSERT_TRUE(read.failure);
    EXPECT_EQ(read.failure->line, c.line);
    EXPECT_NE(read.failure->reason.find(c.reason), std::string::npos) << read.failure->reason;
  }
}

TEST(BibtexReaderTest, MacrosCannotGrowWithoutBound) {
  // Each @string doubles the one before: 40 of them would need a terabyte.
  std::string text = "@string{m0 = {xxxxxxxxxxxxxxxx}}\n";
  // m0 has 16 characters and m1 32, so number i would have 16 * 2^i: m12 already 65536 and m13
  // 131072. The text itself stays at about one kilobyte, so only expanding the macros can exceed a
  // limit.
  for (int i = 1; i <= 40; ++i) {
    text += "@string{m" + std::to_string(i) + " = m" + std::to_string(i - 1) + " # m" +
            std::to_string(i - 1) + "}\n";
  }
  const Collected read = ReadLibrary(text);
  ASSERT_TRUE(read.failure);
  EXPECT_NE(read.failure->reason.find("länger"), std::string::npos) << read.failure->reason;
}

// An @ in running text is noted and reading goes on. An entry on a % line is skipped, and @comment
// reaches to its matching brace, taking the @book nested in it along. What remains is the header
// and one entry.
TEST(BibtexReaderTest, CommentsAndStrayAtSignsAreNoEntries) {
  const Collected c = ReadLibrary(
      "Mail an a@b.de\n% @book{alt, title={Auskommentiert}}\n@comment{x {@book{y}} z}\n"
      "@misc{echt, title={Echt}}");
  ASSERT_FALSE(c.failure) << c.failure->reason;
  ASSERT_EQ(c.rows.size(), 2u);
  EXPECT_EQ(c.rows[1].values[kTitle], "Echt");
  EXPECT_EQ(c.notes,
            std::vector<std::string>{"Zeile 1: @b.de ohne { oder (, als Kommentar übergangen"});
}

}  // namespace
}  // namespace bukiva::cli
