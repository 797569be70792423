// The matching rule of the search and of marking by word, the fields each kind tests, and the
// names of an export's target.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "commands/export_marked.hh"
#include "files/catalogue_files.hh"
#include "files/slot_reader.hh"
#include "files/word_match.hh"
#include "text/cp437.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva {
namespace {

using test::TempDir;

// Both strings go through Cp before they are compared, so a hit is decided on code page bytes,
// where an umlaut is one byte and not the two of UTF-8.
struct MatchCase {
  const char* field;  // UTF-8, converted to code page 437
  const char* word;
  bool hit;
};

// The rule is plain substring search on bytes. For "aaab" and "aab" the attempt at offset 0 fails
// on its third byte, and the hit starts at offset 1; a search that resumed after the failed
// attempt instead of one byte further on would miss it.
TEST(WordOccursIn, ContiguousCaseSensitiveBytes) {
  const MatchCase cases[] = {
      {"Kunst", "Kunst", true},
      {"KUNST", "Kunst", false},
      {"kunst", "Kunst", false},
      {"Moderne Kunst", "Kunst", true},     // at the end
      {"Kunstgeschichte", "Kunst", true},   // at the start
      {"Kunst der Moderne", "st d", true},  // blanks count
      {"Kunst der Moderne", "Kunst  der", false},
      {"Kunst", " Kunst", false},  // no trimming
      {"Kuns", "Kunst", false},    // longer than the field
      {"aaab", "aab", true},       // a false start before the hit
      {"Büchner", "Bü", true},
      {"Buchner", "Bü", false},  // no folding of umlauts
      {"Bücher", "Bu", false},
      {"Effi Briest", " ", true},  // the prompt's starting blank
      {"Effi", " ", false},
      {"", "a", false},
      {"K*nst", "K?nst", false},  // no wildcards
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(WordOccursIn(Cp(c.field), Cp(c.word)), c.hit)
        << "field \"" << c.field << "\", word \"" << c.word << "\"";
  }
}

// The field is read back from an encoded slot, not from the CardRecord, so this also covers the
// length that EncodeCard stores: twenty digits come back whole, and a twenty-first in the word has
// nothing to match.
TEST(WordOccursIn, WordLongerThanAFieldNeverMatches) {
  CardRecord card;
  card.fields[kIsbn] = std::string(20, '3');
  uint8_t slot[kSlotBytes];
  EncodeCard(card, slot);
  EXPECT_TRUE(WordOccursIn(FieldInSlot(slot, kIsbn), std::string(20, '3')));
  EXPECT_FALSE(WordOccursIn(FieldInSlot(slot, kIsbn), std::string(21, '3')));
}

TEST(FieldSelection, EachKindTestsItsFieldsInOrder) {
  using Fields = std::vector<CardField>;
  // std::span has no operator==, so the fields are copied into a vector, whose comparison also
  // checks their order.
  const auto as_vector = [](std::span<const CardField> s) { return Fields(s.begin(), s.end()); };
  EXPECT_EQ(as_vector(SearchFields(SearchKind::kAuthor)), Fields{kAuthor});
  // The outer parentheses keep the preprocessor from splitting the macro argument at the comma
  // inside the braces.
  EXPECT_EQ(as_vector(SearchFields(SearchKind::kTitle)), (Fields{kTitle, kSubtitle}));
  EXPECT_EQ(as_vector(SearchFields(SearchKind::kSubject)), Fields{kSubject});
  EXPECT_EQ(as_vector(SearchFields(SearchKind::kIsbn)), Fields{kIsbn});
  EXPECT_EQ(as_vector(SearchFields(SearchKind::kBorrower)), Fields{kBorrowedFrom});
  // Neither 0 nor 6 can equal one of the five kinds above, as those give fields. An unknown value
  // must yield an empty span.
  EXPECT_TRUE(SearchFields(SearchKind{0}).empty());
  EXPECT_TRUE(SearchFields(SearchKind{6}).empty());
  EXPECT_EQ(as_vector(MarkFields(MarkField::kAuthor)), Fields{kAuthor});
  // Marking by title tests one field where the search by title tests two; the WordScan tests below
  // show the same difference on cards.
  EXPECT_EQ(as_vector(MarkFields(MarkField::kTitle)), Fields{kTitle});
  EXPECT_EQ(as_vector(MarkFields(MarkField::kSubject)), Fields{kSubject});
  EXPECT_EQ(as_vector(MarkFields(MarkField::kBorrower)), Fields{kBorrowedFrom});
  EXPECT_TRUE(MarkFields(MarkField{5}).empty());
}

// The fixture writes one small catalogue whose cards differ in where the word stands, so the list
// of hits shows which fields were tested and in what order. The files have relative names and live
// in dir_, which is constructed before SetUp runs.
class WordScanTest : public ::testing::Test {
 protected:
  // Cards: 0 word in Untertitel only, 1 none, 2 in Titel and Untertitel, 3 in Titel,
  // 4 in Titel but beyond the last index of 3.
  void SetUp() override {
    const char* titles[][2] = {{"Effi Briest", "Roman Mond"},
                               {"Der Stechlin", ""},
                               {"Mond und Meer", "Mond"},
                               {"Der Mond", ""},
                               {"Mond", ""}};
    RecordFileWriter cards("W.BIB", kSlotBytes);
    for (const auto& t : titles) {
      CardRecord card;
      card.fields[kTitle] = t[0];
      card.fields[kSubtitle] = t[1];
      cards.AddCard(card);
    }
    // Finish comes before a scanner opens the file in AllHits, so that the scan finds all five
    // cards on disk.
    cards.Finish();
  }
  // The last index is inclusive: the default 3 scans cards 0 to 3 and leaves out card 4, although
  // its title matches.
  std::vector<FieldHit> AllHits(std::span<const CardField> fields, std::string_view word,
                                int32_t last_index = 3) {
    CardFileScanner cards("W.BIB");
    WordScan scan(cards, fields, word, last_index);
    // Next gives one hit per call and an empty optional at the end, so a card with the word in two
    // fields appears twice.
    std::vector<FieldHit> hits;
    while (const auto hit = scan.Next()) hits.push_back(*hit);
    return hits;
  }
  TempDir dir_;
};

// Card 2 gives two hits in a row, title first, before card 3 is looked at. A scan that went
// through all titles and then all subtitles would return the same hits in another order and fail
// here.
TEST_F(WordScanTest, TitleSearchTestsTitelThenUntertitelCardByCard) {
  EXPECT_EQ(AllHits(SearchFields(SearchKind::kTitle), "Mond"),
            (std::vector<FieldHit>{{0, kSubtitle}, {2, kTitle}, {2, kSubtitle}, {3, kTitle}}));
}

TEST_F(WordScanTest, MarkingByTitelDoesNotTestUntertitel) {
  EXPECT_EQ(AllHits(MarkFields(MarkField::kTitle), "Mond"),
            (std::vector<FieldHit>{{2, kTitle}, {3, kTitle}}));
}

TEST_F(WordScanTest, NothingBeyondTheLastIndexAndNothingInAnEmptyCatalogue) {
  // With 4 as the last index card 4 counts too, which makes three hits: cards 2, 3 and 4. An index
  // of -1 stands for a catalogue without cards, and even card 0 is then not tested.
  EXPECT_EQ(AllHits(MarkFields(MarkField::kTitle), "Mond", 4).size(), 3u);
  EXPECT_TRUE(AllHits(MarkFields(MarkField::kTitle), "Mond", -1).empty());
  EXPECT_TRUE(AllHits(SearchFields(SearchKind::kTitle), "Sonne").empty());
}

// The name is cut at its first dot, so "A.B.C" becomes "A.BIB" and not "A.B.BIB". The part before
// the dot keeps its case and a leading blank, while the extension is always written in capitals.
TEST(ExportTargetName, ExtensionReplacedByBib) {
  const std::pair<const char*, const char*> cases[] = {
      {"AUSWAHL.", "AUSWAHL.BIB"}, {"AUSWAHL", "AUSWAHL.BIB"}, {"A.TXT", "A.BIB"},
      {"A.B.C", "A.BIB"},          {"x.bib", "x.BIB"},         {" neu", " neu.BIB"},
  };
  for (const auto& [typed, target] : cases) EXPECT_EQ(ExportTargetName(typed), target) << typed;
}

TEST(ExportWouldOverwrite, OwnFilesInAnyCaseOrPathAreRefused) {
  TempDir dir;
  std::filesystem::create_directory("sub");
  for (const char* name : {"BOOKS.BIB", "BOOKS.TAG", "BOOKS.MAR"}) {
    std::ofstream(name) << "x";
  }
  // What counts is the file a target leads to, not how it is spelled: a detour through "sub/.." or
  // an absolute path is refused, but the same name inside "sub" is a different file and allowed.
  const std::pair<std::string, bool> cases[] = {
      {"BOOKS.BIB", true},
      {"books.BIB", true},
      {"./BOOKS.BIB", true},
      {"sub/../BOOKS.BIB", true},
      {(dir.Path() / "Books.BIB").string(), true},
      {"OTHER.BIB", false},
      {"sub/BOOKS.BIB", false},
  };
  for (const auto& [target, refused] : cases) {
    EXPECT_EQ(ExportWouldOverwrite("BOOKS.BIB", target), refused) << target;
  }
  // A dot in a directory's name cuts nothing: the companions lie beside the card file.
  std::filesystem::create_directory("d.x");
  std::ofstream("d.x/C.BIB") << "x";
  std::ofstream("d.x/C.TAG") << "x";
  // Cutting "d.x/C.BIB" at the first dot of the whole path would give "d.TAG". That file exists
  // here so that such a cut would find it as a companion of both names and wrongly refuse "d.BIB".
  std::ofstream("d.TAG") << "x";
  EXPECT_TRUE(ExportWouldOverwrite("d.x/C.BIB", "d.x/c.bib"));
  EXPECT_FALSE(ExportWouldOverwrite("d.x/C.BIB", "d.BIB"));
}

}  // namespace
}  // namespace bukiva
