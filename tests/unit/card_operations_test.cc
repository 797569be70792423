/*
 * Runs the operations that change a whole catalogue on catalogues of a few cards and compares the
 * resulting files byte for byte. LayOut builds catalogue K from SlotOf and MarkOf, and the
 * expected contents are joined from the same two helpers in card order. File names are relative,
 * so a TempDir has to exist before a test touches files. The last two tests go one level lower and
 * shift records in a plain file, checking that an undo or a failed read restores it.
 */
#include "files/card_operations.hh"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/catalogue_file_set.hh"
#include "files/catalogue_files.hh"
#include "files/posix_file.hh"
#include "files/record_shift.hh"
#include "files/run_time_error.hh"
#include "files/word_match.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva {
namespace {

using test::TempDir;

// One card slot as it stands in the file, with just the title set. SlotOf("") is the encoding of a
// card without text, which is what an emptied slot is compared with.
std::string SlotOf(const std::string& title) {
  CardRecord card;
  card.fields[kTitle] = title;
  // EncodeCard writes through a bare pointer, so the string must have its full slot size
  // beforehand.
  std::string slot(kSlotBytes, '\0');
  EncodeCard(card, reinterpret_cast<uint8_t*>(slot.data()));
  return slot;
}

// Sets the low byte of the little-endian mark word, so words from 0 to 255 can be built.
std::string MarkOf(int word) {
  std::string record(kMarkRecordBytes, '\0');
  record[0] = static_cast<char>(word);
  return record;
}

// A catalogue K of the given titles and mark words.
void LayOut(const TempDir& dir, const std::vector<std::string>& titles,
            const std::vector<int>& marks) {
  std::string bib, mar;
  for (const std::string& t : titles) bib += SlotOf(t);
  for (int m : marks) mar += MarkOf(m);
  dir.WriteFile("K.BIB", bib);
  dir.WriteFile("K.MAR", mar);
  // The count file holds the last index: three titles give 2, none give -1. The cast comes before
  // the subtraction because size() is unsigned and 0 - 1 would wrap.
  dir.WriteFile("K.TAG", std::to_string(static_cast<int>(titles.size()) - 1) + "\r\n");
}

TEST(DeleteCardRecordTest, LaterCardsAndMarksMoveDownAndTheOldLastSlotIsEmptied) {
  TempDir dir;
  LayOut(dir, {"A", "B", "C"}, {1, 0, 1});
  // The arguments are the card to delete and the last index before the deletion.
  DeleteCardRecord("K.BIB", 0, 2);
  // The file keeps its three slots; the smaller count is what takes the last one out of the
  // catalogue.
  EXPECT_EQ(dir.ReadFile("K.BIB"), SlotOf("B") + SlotOf("C") + SlotOf(""));
  // Marks 1, 0, 1 lose the first and become 0, 1, with a cleared record in the freed place.
  EXPECT_EQ(dir.ReadFile("K.MAR"), MarkOf(0) + MarkOf(1) + MarkOf(0));
  EXPECT_EQ(dir.ReadFile("K.TAG"), "1\r\n");
}

TEST(DeleteCardRecordTest, LastCardMovesNothing) {
  TempDir dir;
  LayOut(dir, {"A", "B"}, {1, 1});
  // The deleted index equals the last one, so there are no later records to move: slot 1 is
  // emptied and the count drops from 1 to 0.
  DeleteCardRecord("K.BIB", 1, 1);
  EXPECT_EQ(dir.ReadFile("K.BIB"), SlotOf("A") + SlotOf(""));
  EXPECT_EQ(dir.ReadFile("K.MAR"), MarkOf(1) + MarkOf(0));
  EXPECT_EQ(dir.ReadFile("K.TAG"), "0\r\n");
}

TEST(DeleteCardRecordTest, ShortMarkFileMovesWhatItHolds) {
  TempDir dir;
  // Two mark records for three cards, so the move in the mark file runs out of records before the
  // move in the card file does.
  LayOut(dir, {"A", "B", "C"}, {1, 1});
  DeleteCardRecord("K.BIB", 0, 2);
  EXPECT_EQ(dir.ReadFile("K.BIB"), SlotOf("B") + SlotOf("C") + SlotOf(""));
  EXPECT_EQ(dir.ReadFile("K.TAG"), "1\r\n");
  // The mark of card 1 has moved to record 0. The length of the file afterwards is left open here.
  EXPECT_EQ(dir.ReadFile("K.MAR").substr(0, kMarkRecordBytes), MarkOf(1));
}

TEST(DuplicateCardRecordTest, CopyGoesLastUnmarked) {
  TempDir dir;
  LayOut(dir, {"A", "B"}, {1, 1});
  EXPECT_EQ(DuplicateCardRecord("K.BIB", 0), 2);
  EXPECT_EQ(dir.ReadFile("K.BIB"), SlotOf("A") + SlotOf("B") + SlotOf("A"));
  // The source card is marked, yet its copy gets mark word 0.
  EXPECT_EQ(dir.ReadFile("K.MAR"), MarkOf(1) + MarkOf(1) + MarkOf(0));
  EXPECT_EQ(dir.ReadFile("K.TAG"), "2\r\n");
}

TEST(DuplicateCardRecordTest, MissingMarkFileLeavesTheCountAlone) {
  TempDir dir;
  LayOut(dir, {"A"}, {1});
  std::remove("K.MAR");
  EXPECT_THROW(DuplicateCardRecord("K.BIB", 0), RunTimeError);
  // The count still names card 0 as the last, so a slot written before the error would not belong
  // to the catalogue.
  EXPECT_EQ(dir.ReadFile("K.TAG"), "0\r\n");
}

TEST(UnmarkAllRecordsTest, ClearsAndCutsAfterTheLastCard) {
  TempDir dir;
  // Four mark records for two cards: the first two are cleared, the other two must be cut off.
  LayOut(dir, {"A", "B"}, {1, 1, 1, 1});
  UnmarkAllRecords("K.BIB");
  EXPECT_EQ(dir.ReadFile("K.MAR"), MarkOf(0) + MarkOf(0));
}

TEST(UnmarkAllRecordsTest, MissingMarkFileIsCreated) {
  TempDir dir;
  LayOut(dir, {"A", "B"}, {});
  // LayOut wrote an empty mark file; removing it makes this the missing case. The new length must
  // then come from the count: two cards, two records.
  std::remove("K.MAR");
  UnmarkAllRecords("K.BIB");
  EXPECT_EQ(dir.ReadFile("K.MAR"), MarkOf(0) + MarkOf(0));
}

TEST(MarkCardsWithWordTest, OnlyAddsMarks) {
  TempDir dir;
  LayOut(dir, {"Rot", "Blau", "Abendrot"}, {0, 1, 0});
  // The word is found inside "Abendrot" but not in "Rot", so case matters and a match may lie
  // within a longer word. "Blau" does not match and keeps the mark it had.
  MarkCardsWithWord("K.BIB", MarkFields(MarkField::kTitle), "rot", 2);
  EXPECT_EQ(dir.ReadFile("K.MAR"), MarkOf(0) + MarkOf(1) + MarkOf(1));
}

TEST(ExportMarkedCardsTest, WritesTheMarkedCardsAsACatalogueAllMarked) {
  TempDir dir;
  LayOut(dir, {"A", "B", "C"}, {1, 0, 1});
  // The result is the number of cards written, 2, while the new count file holds the last index,
  // 1.
  EXPECT_EQ(ExportMarkedCards("K.BIB", "NEU.BIB"), 2);
  EXPECT_EQ(dir.ReadFile("NEU.BIB"), SlotOf("A") + SlotOf("C"));
  EXPECT_EQ(dir.ReadFile("NEU.MAR"), MarkOf(1) + MarkOf(1));
  EXPECT_EQ(dir.ReadFile("NEU.TAG"), "1\r\n");
}

TEST(ExportMarkedCardsTest, OverwritesAnExistingCatalogue) {
  TempDir dir;
  // The old catalogue has three cards and the export one, so a remainder of the longer files would
  // show.
  dir.WriteFile("NEU.BIB", SlotOf("X") + SlotOf("Y") + SlotOf("Z"));
  dir.WriteFile("NEU.MAR", MarkOf(0) + MarkOf(0) + MarkOf(0));
  dir.WriteFile("NEU.TAG", "2\r\n");
  LayOut(dir, {"A", "B"}, {0, 1});
  EXPECT_EQ(ExportMarkedCards("K.BIB", "NEU.BIB"), 1);
  EXPECT_EQ(dir.ReadFile("NEU.BIB"), SlotOf("B"));
  EXPECT_EQ(dir.ReadFile("NEU.MAR"), MarkOf(1));
  EXPECT_EQ(dir.ReadFile("NEU.TAG"), "0\r\n");
}

TEST(CatalogueFileSetTest, DeleteRemovesTheThreeFiles) {
  TempDir dir;
  LayOut(dir, {"A"}, {0});
  DeleteCatalogueFiles("K.BIB");
  EXPECT_FALSE(FileExists("K.BIB") || FileExists("K.MAR") || FileExists("K.TAG"));
}

TEST(CatalogueFileSetTest, DeleteHasNoTroubleWithMissingFiles) {
  TempDir dir;
  LayOut(dir, {"A"}, {0});
  std::remove("K.TAG");
  DeleteCatalogueFiles("K.BIB");
  EXPECT_FALSE(FileExists("K.BIB") || FileExists("K.MAR"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));  // nothing set aside stays behind
}

TEST(CatalogueFileSetTest, RenameMovesAllThreeOrRefusesATakenName) {
  TempDir dir;
  LayOut(dir, {"A"}, {0});
  // One taken name out of the three is enough to refuse the rename, and none of K's files may have
  // moved by then.
  dir.WriteFile("ALT.MAR", "fremd");
  EXPECT_EQ(RenameCatalogueFiles("K.BIB", {"ALT.BIB", "ALT.MAR", "ALT.TAG"}),
            RenameOutcome::kNameTaken);
  EXPECT_TRUE(FileExists("K.BIB") && FileExists("K.MAR") && FileExists("K.TAG"));
  EXPECT_EQ(dir.ReadFile("ALT.MAR"), "fremd");
  EXPECT_EQ(RenameCatalogueFiles("K.BIB", {"NEU.BIB", "NEU.MAR", "NEU.TAG"}),
            RenameOutcome::kRenamed);
  EXPECT_FALSE(FileExists("K.BIB") || FileExists("K.MAR") || FileExists("K.TAG"));
  EXPECT_EQ(dir.ReadFile("NEU.TAG"), "0\r\n");
  // A new spelling of the same files is no clash.
  EXPECT_EQ(RenameCatalogueFiles("NEU.BIB", {"NEU.BIB", "NEU.MAR", "NEU.TAG"}),
            RenameOutcome::kRenamed);
}

TEST(CatalogueFileSetTest, SharesFilesByIdentityNotByName) {
  TempDir dir;
  LayOut(dir, {"A"}, {0});
  const CatalogueFileIds open = IdsOfCatalogueFiles("K.BIB");
  // Another spelling of the path leads to the same file, which a comparison of names would miss.
  EXPECT_TRUE(SharesFiles(open, "./K.BIB"));
  EXPECT_FALSE(SharesFiles(open, "ANDERE.BIB"));
}

TEST(ShiftRecordsTest, UndoPutsEveryRecordBack) {
  TempDir dir;
  std::string bytes;
  // Neighbouring records differ, so a record that ends up one place off is noticed.
  for (int i = 0; i < 5000; ++i) bytes += MarkOf(i % 200);
  dir.WriteFile("R", bytes);
  PosixFile file = PosixFile::OpenExisting("R");
  // Record 10 is overwritten when record 11 moves down, so its bytes must be saved before the
  // shift or the undo could not restore it.
  const std::string removed = bytes.substr(10 * kMarkRecordBytes, kMarkRecordBytes);
  // Records 11 to 4999 move to 10 to 4998. The undo must be given the same range.
  ShiftRecordsDown(file, kMarkRecordBytes, 11, 4999);
  UndoShiftRecordsDown(file, kMarkRecordBytes, 11, 4999,
                       reinterpret_cast<const uint8_t*>(removed.data()));
  file.Close();
  EXPECT_EQ(dir.ReadFile("R"), bytes);
}

TEST(ShiftRecordsTest, AFailedReadOnTheWayPutsEveryRecordBack) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += std::string(kSlotBytes, static_cast<char>(i % 251));
  dir.WriteFile("R", bytes);
  PosixFile file = PosixFile::OpenExisting("R");
  // Record 0 is the one that the first moved record overwrites.
  const std::string removed = bytes.substr(0, kSlotBytes);
  // The file ends before record 3500: blocks of about 900 records move, then one cannot be read.
  EXPECT_THROW(ShiftRecordsDownOrRestore(file, kSlotBytes, 1, 3500,
                                         reinterpret_cast<const uint8_t*>(removed.data())),
               RunTimeError);
  file.Close();
  EXPECT_EQ(dir.ReadFile("R"), bytes);
}

}  // namespace
}  // namespace bukiva
