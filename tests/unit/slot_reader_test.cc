/*
 * Checks reading and writing of the fixed-size records in card and mark files, through block-wise
 * scanners and through single reads and writes. The fixture writes both files once per test; the
 * tests then compare what a scanner returns with the numbered contents, or with what a single read
 * finds on disk. Changes made through a scanner must show up in the block it holds as well as in
 * the file. A record past the end is reported as RunTimeError 100, a missing mark file as 2.
 */
#include "files/slot_reader.hh"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/catalogue_files.hh"
#include "files/run_time_error.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva {
namespace {

using test::TempDir;

// The number is stored in two fields, so a slot read from the wrong place cannot compare equal.
CardRecord Numbered(int32_t k) {
  CardRecord card;
  card.fields[kAuthor] = "Autor " + std::to_string(k);
  card.fields[kRemark2] = std::to_string(k);
  return card;
}

// Enough cards and marks that a scan crosses a block boundary (about 1 MiB per block).
constexpr int32_t kCards = 1000;
// A mark record has 128 bytes, so 8192 of them fill 1 MiB and the last 808 fall into a second
// block.
constexpr int32_t kMarks = 9000;

class ScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordFileWriter cards("K.BIB", kSlotBytes);
    for (int32_t k = 0; k < kCards; ++k) cards.AddCard(Numbered(k));
    cards.Finish();
    RecordFileWriter marks("K.MAR", kMarkRecordBytes);
    // Marked are 0, 3, 6 and so on up to 8997, which makes 3000 records.
    for (int32_t k = 0; k < kMarks; ++k) marks.AddMark(k % 3 == 0 ? 1 : 0);
    marks.Finish();
  }
  TempDir dir_;
};

TEST_F(ScannerTest, WriterProducesTheSameBytesAsSingleWrites) {
  EXPECT_EQ(dir_.ReadFile("K.BIB").size(), size_t{kCards} * kSlotBytes);
  EXPECT_EQ(dir_.ReadFile("K.MAR").size(), size_t{kMarks} * kMarkRecordBytes);
  EXPECT_EQ(ReadCard("K.BIB", 0), Numbered(0));
  EXPECT_EQ(ReadCard("K.BIB", kCards - 1), Numbered(kCards - 1));
  EXPECT_EQ(ReadMark("K.BIB", 3), 1);
  EXPECT_EQ(dir_.ReadFile("K.MAR").substr(3 * 128, 128),
            std::string("\x01", 1) + std::string(127, '\0'));
}

TEST_F(ScannerTest, ForwardScanSeesEveryCardAcrossBlocks) {
  // The lower-case name must find K.BIB on disk.
  CardFileScanner scanner("k.bib");
  for (int32_t k = 0; k < kCards; ++k) {
    ASSERT_EQ(scanner.Card(k), Numbered(k)) << k;
  }
  // Going back re-reads from there.
  EXPECT_EQ(scanner.Card(5), Numbered(5));
  EXPECT_EQ(FieldInSlot(scanner.Slot(950), kAuthor), "Autor 950");
}

TEST_F(ScannerTest, MissingSlotIsAReadError) {
  CardFileScanner scanner("K.BIB");
  // The last card is read first, to show that the error below begins exactly one slot later.
  EXPECT_EQ(scanner.Card(kCards - 1), Numbered(kCards - 1));
  try {
    scanner.Slot(kCards);
    FAIL() << "slot beyond the file";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code, 100);
  }
}

TEST_F(ScannerTest, WrittenSlotsAreSeenByTheScanAndOnDisk) {
  CardFileScanner scanner("K.BIB");
  EXPECT_EQ(scanner.Card(10), Numbered(10));  // block now held
  // Card 10 gets the contents of card 11, so a stale block would still return the old number.
  scanner.WriteCard(10, Numbered(11));
  EXPECT_EQ(scanner.Card(10), Numbered(11));
  scanner.Close();
  EXPECT_EQ(ReadCard("K.BIB", 10), Numbered(11));
}

TEST_F(ScannerTest, MarkScanAcrossBlocksAndSetMark) {
  MarkFileScanner marks("K.BIB");
  int32_t marked = 0;
  for (int32_t k = 0; k < kMarks; ++k) marked += marks.Marked(k);
  EXPECT_EQ(marked, kMarks / 3);
  // 8999 leaves a remainder of 2 when divided by 3, so this record was unmarked until now.
  marks.SetMark(8999, 1);
  EXPECT_TRUE(marks.Marked(8999));
  EXPECT_EQ(ReadMark("K.BIB", 8999), 1);
  try {
    marks.Mark(kMarks);
    FAIL() << "record beyond the file";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code, 100);
  }
}

TEST_F(ScannerTest, LastMarkedAtOrBeforeWalksBackAcrossBlocks) {
  // Every third record is marked; 8192 records make one block of the backward walk.
  struct Case {
    int32_t from;
    std::optional<int32_t> found;
  } cases[] = {{8999, 8997}, {8194, 8193}, {8192, 8190}, {2, 0}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(LastMarkedAtOrBefore("K.BIB", c.from), c.found) << c.from;
  for (int32_t k = 0; k <= 8193; k += 3) WriteMark("K.BIB", k, 2);  // only exactly 1 counts
  // The next record still holding 1 is 8196, just after the start, so the walk goes back to record
  // 0 and finds none.
  EXPECT_EQ(LastMarkedAtOrBefore("K.BIB", 8195), std::nullopt);
  try {
    LastMarkedAtOrBefore("K.BIB", kMarks);
    FAIL() << "record beyond the file";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code, 100);
  }
}

TEST(MarkScannerTest, MissingMarkFileIsNotFoundUnlessCreated) {
  TempDir dir;
  try {
    MarkFileScanner marks("K.BIB");
    FAIL() << "no mark file";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code, 2);
  }
  MarkFileScanner marks("K.BIB", /*create_when_missing=*/true);
  // Writing record 2 of a new file leaves records 0 and 1 as 256 zero bytes before it, which read
  // as unmarked.
  marks.SetMark(2, 1);
  marks.Close();
  EXPECT_EQ(dir.ReadFile("K.MAR"),
            std::string(256, '\0') + std::string("\x01", 1) + std::string(127, '\0'));
}

}  // namespace
}  // namespace bukiva
