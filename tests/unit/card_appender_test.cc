/*
 * Appends 2000 cards through CardAppender and compares the card, count and mark files on disk
 * after a commit, after a rollback, after leaving the scope with neither, and in a dry run. The
 * fixture catalogue K holds one card slot more than its count file admits, so new cards start at
 * slot 2, over an old slot, and run on past the old end. The tests without the fixture start from
 * a count of -1, a catalogue with no cards yet.
 */
#include "files/card_appender.hh"

#include <gtest/gtest.h>

#include <string>

#include "files/catalogue_files.hh"
#include "files/slot_reader.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva {
namespace {

using test::TempDir;

// The number in the title lets a card that landed in the wrong slot show up when it is read back.
CardRecord Numbered(int32_t k) {
  CardRecord card;
  card.fields[kTitle] = "Titel " + std::to_string(k);
  return card;
}

// More cards than one block of about 1 MiB holds, so the appender writes several times.
constexpr int32_t kAdded = 2000;

class CardAppenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The count file holds the index of the last card, so 1 means cards 0 and 1 although three
    // slots follow.
    dir_.WriteFile("K.TAG", "1\r\n");
    RecordFileWriter cards("K.BIB", kSlotBytes);
    for (int32_t k = 0; k < 3; ++k) cards.AddCard(Numbered(k));  // one slot left by a delete
    cards.Finish();
    // Two mark records: the first has mark word 1, the second 0.
    dir_.WriteFile("K.MAR", std::string("\x01", 1) + std::string(2 * kMarkRecordBytes - 1, '\0'));
  }
  void AddAll(CardAppender& appender) {
    // k is also the slot the card should land in, so slot k can later be compared with
    // Numbered(k). Even numbers go in marked.
    for (int32_t k = 2; k < 2 + kAdded; ++k) appender.Add(Numbered(k), k % 2 == 0);
  }
  TempDir dir_;
};

TEST_F(CardAppenderTest, CommitCountsTheCardsWrittenBeyondTheOldEnd) {
  CardAppender appender("K.BIB", 1, /*dry_run=*/false);
  AddAll(appender);
  appender.Commit();
  EXPECT_EQ(appender.added(), kAdded);
  EXPECT_EQ(dir_.ReadFile("K.TAG"), std::to_string(1 + kAdded) + "\r\n");
  // 2 counted cards plus 2000 added. The uncounted third slot is overwritten; appending after it
  // would give 2003 slots.
  EXPECT_EQ(dir_.ReadFile("K.BIB").size(), size_t{2 + kAdded} * kSlotBytes);
  EXPECT_EQ(dir_.ReadFile("K.MAR").size(), size_t{2 + kAdded} * kMarkRecordBytes);
  // Two old cards, the overwritten slot, the first slot past the old end and the last card, 2001.
  for (const int32_t k : {0, 1, 2, 3, 1 + kAdded}) {
    EXPECT_EQ(ReadCard("K.BIB", k), Numbered(k)) << k;
    EXPECT_EQ(ReadMark("K.BIB", k), k == 0 || (k >= 2 && k % 2 == 0) ? 1 : 0) << k;
  }
}

TEST_F(CardAppenderTest, WithoutCommitTheFilesGoBackToTheirOldLengths) {
  const std::string cards = dir_.ReadFile("K.BIB");
  const std::string marks = dir_.ReadFile("K.MAR");
  {
    CardAppender appender("K.BIB", 1, /*dry_run=*/false);
    AddAll(appender);  // blocks written, not counted
    EXPECT_GT(dir_.ReadFile("K.BIB").size(), cards.size());
    EXPECT_TRUE(appender.Rollback().empty());
  }
  EXPECT_EQ(dir_.ReadFile("K.BIB"), cards);
  EXPECT_EQ(dir_.ReadFile("K.MAR"), marks);
  EXPECT_EQ(dir_.ReadFile("K.TAG"), "1\r\n");
}

TEST(CardAppenderNewCatalogueTest, FilesItCreatedGoWhenItEndsUncommitted) {
  TempDir dir;
  dir.WriteFile("NEU.TAG", "-1\r\n");
  {
    CardAppender appender("NEU.BIB", -1, /*dry_run=*/false);
    // Neither Commit nor Rollback follows, so the destructor at the closing brace has to remove
    // the files.
    for (int32_t k = 0; k < kAdded; ++k) appender.Add(Numbered(k), false);
  }
  EXPECT_FALSE(FileExists("NEU.BIB"));
  EXPECT_FALSE(FileExists("NEU.MAR"));
  EXPECT_EQ(dir.ReadFile("NEU.TAG"), "-1\r\n");
}

TEST(CardAppenderNewCatalogueTest, DryRunCountsAndWritesNothing) {
  TempDir dir;
  CardAppender appender("NEU.BIB", -1, /*dry_run=*/true);
  for (int32_t k = 0; k < kAdded; ++k) appender.Add(Numbered(k), true);
  appender.Commit();
  EXPECT_EQ(appender.added(), kAdded);
  EXPECT_FALSE(FileExists("NEU.BIB"));
  EXPECT_FALSE(FileExists("NEU.MAR"));
  EXPECT_FALSE(FileExists("NEU.TAG"));
}

}  // namespace
}  // namespace bukiva
