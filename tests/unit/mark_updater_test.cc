#include "files/mark_updater.hh"

#include <gtest/gtest.h>

#include <string>

#include "files/card_record.hh"
#include "files/run_time_error.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva {
namespace {

using test::TempDir;

std::string Record(int word) {
  std::string record(kMarkRecordBytes, '\0');
  record[0] = static_cast<char>(word & 0xFF);
  record[1] = static_cast<char>((word >> 8) & 0xFF);
  return record;
}

// What a single write of record k would leave in the file.
void Put(std::string& file, int32_t k, int word) {
  const size_t at = static_cast<size_t>(k) * kMarkRecordBytes;
  if (file.size() < at + kMarkRecordBytes) file.resize(at + kMarkRecordBytes, '\0');
  file.replace(at, kMarkRecordBytes, Record(word));
}

TEST(MarkUpdaterTest, SameBytesAsSingleWritesAcrossBlocks) {
  TempDir dir;
  std::string file;
  for (int32_t k = 0; k < 20000; ++k) file += Record(k % 3 == 0 ? 1 : 0);
  // Filler bytes behind the mark word must go, as a single write clears them too.
  file[4 * kMarkRecordBytes + 7] = 'x';
  dir.WriteFile("K.MAR", file);

  MarkUpdater marks("K.BIB", /*create_when_missing=*/false);
  const std::pair<int32_t, int> changes[] = {{3, 0}, {4, 1}, {5, 1}, {8191, 1}, {8192, 1},
                                             {19999, 1}, {7, 1}};  // the last one goes back
  for (const auto& [k, word] : changes) {
    marks.SetMark(k, static_cast<int16_t>(word));
    Put(file, k, word);
  }
  marks.Finish();
  EXPECT_EQ(dir.ReadFile("K.MAR"), file);
}

TEST(MarkUpdaterTest, ShortFileGrowsLikeASingleWrite) {
  TempDir dir;
  // Two records and a cut third one: its bytes stay unless it is set.
  std::string file = Record(1) + Record(0) + std::string(50, 'x');
  dir.WriteFile("K.MAR", file);
  {
    MarkUpdater marks("K.BIB", /*create_when_missing=*/false);
    marks.SetMark(5, 1);
    marks.Finish();
  }
  Put(file, 5, 1);
  EXPECT_EQ(dir.ReadFile("K.MAR"), file);
}

TEST(MarkUpdaterTest, MissingFileIsNotFoundUnlessCreated) {
  TempDir dir;
  try {
    MarkUpdater marks("K.BIB", /*create_when_missing=*/false);
    FAIL() << "no mark file";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code, 2);
  }
  MarkUpdater marks("K.BIB", /*create_when_missing=*/true);
  marks.SetMark(2, 1);
  marks.Finish();
  EXPECT_EQ(dir.ReadFile("K.MAR"), std::string(256, '\0') + Record(1));
}

TEST(MarkUpdaterTest, PendingMarksAreWrittenWhenLeftWithoutFinish) {
  TempDir dir;
  dir.WriteFile("K.MAR", Record(0) + Record(0));
  {
    MarkUpdater marks("K.BIB", /*create_when_missing=*/false);
    marks.SetMark(1, 1);
  }
  EXPECT_EQ(dir.ReadFile("K.MAR"), Record(0) + Record(1));
}

}  // namespace
}  // namespace bukiva
