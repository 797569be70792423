// The installer's record-wise copy and its copy list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "installer/copy_list.hh"
#include "installer/file_copy.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva::test {
namespace {

// Bytes that differ from record to record, so a record written twice or skipped shows.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  // Since 7 * 128 + 1 is no multiple of 251, each record starts on another value than the one
  // before: 0, then 897 % 251 = 144, then 1794 % 251 = 37.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 128) % 251);
  return bytes;
}

struct CopyCase {
  const char* name;
  size_t size;
  // Whole records of 128 bytes. The largest case has 52,200 bytes: 407 records make 52,096, which
  // leaves a tail of 104.
  int64_t records;
  // Buffers of 25,600 bytes, or 200 records, that held at least one whole record: 100 bytes count
  // as 0 passes, 52,200 as 3.
  int passes;
  int tail;
};

class RecordCopy : public testing::TestWithParam<CopyCase> {};

TEST_P(RecordCopy, IsByteIdenticalInWholeRecordsAndATail) {
  const CopyCase& c = GetParam();
  TempDir dir;
  const std::string bytes = Pattern(c.size);
  dir.WriteFile("quelle", bytes);
  // Only for the empty source is this text the longer one; there a target that was not truncated
  // would keep it.
  dir.WriteFile("ziel", "older and longer contents that must go away entirely");
  const CopyOutcome outcome = CopyFileInRecords("quelle", "ziel");
  EXPECT_TRUE(outcome.ok);
  EXPECT_FALSE(outcome.skipped);
  EXPECT_EQ(outcome.records, c.records);
  EXPECT_EQ(outcome.passes, c.passes);
  EXPECT_EQ(outcome.tail_bytes, c.tail);
  EXPECT_TRUE(dir.ReadFile("ziel") == bytes) << "the copy differs";
}

// The lambda makes each name part of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sizes, RecordCopy,
    testing::Values(CopyCase{"empty", 0, 0, 0, 0},
                    CopyCase{"three_records", 384, 3, 1, 0},
                    CopyCase{"two_records_and_44_bytes", 300, 2, 1, 44},
                    CopyCase{"under_one_record", 100, 0, 0, 100},
                    CopyCase{"one_full_buffer", 25600, 200, 1, 0},
                    CopyCase{"three_passes_and_a_tail", 2 * 25600 + 1000, 407, 3, 104}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST(RecordCopyTest, MissingSourceIsSkippedAsASuccess) {
  TempDir dir;
  const CopyOutcome outcome = CopyFileInRecords("fehlt", "ziel");
  EXPECT_TRUE(outcome.ok);
  EXPECT_TRUE(outcome.skipped);
  // The target must not even be created, so the source has to be looked for first.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "ziel"));
}

TEST(RecordCopyTest, TargetThatCannotBeCreatedFails) {
  TempDir dir;
  dir.WriteFile("quelle", Pattern(300));
  std::filesystem::create_directory(dir.Path() / "verzeichnis");
  // The first target lies in directories that do not exist, the second is itself a directory.
  for (const char* target : {"nicht/da/ziel", "verzeichnis"}) {
    EXPECT_FALSE(CopyFileInRecords("quelle", target).ok) << target;
  }
}

TEST(RecordCopyTest, CopyOntoItselfLeavesTheSourceWhole) {
  TempDir dir;
  dir.WriteFile("quelle", Pattern(300));
  // Another spelling of the same file, which a comparison of the two names would miss. Opening the
  // target for writing first would empty the source.
  const CopyOutcome outcome = CopyFileInRecords("quelle", "./quelle");
  EXPECT_TRUE(outcome.ok);
  EXPECT_TRUE(outcome.skipped);
  EXPECT_TRUE(dir.ReadFile("quelle") == Pattern(300));
}

TEST(RecordCopyTest, ProgramsStayExecutable) {
  TempDir dir;
  dir.WriteFile("programm", "#!/bin/sh\n");
  dir.WriteFile("text", "Text\r\n");
  std::filesystem::permissions(dir.Path() / "programm", std::filesystem::perms::owner_all);
  ASSERT_TRUE(CopyFileInRecords("programm", "programm.neu").ok);
  ASSERT_TRUE(CopyFileInRecords("text", "text.neu").ok);
  struct stat info {};
  ASSERT_EQ(::stat("programm.neu", &info), 0);
  // The source had the owner's bit only, so only that one is expected; the text file below must
  // gain none of the three.
  EXPECT_NE(info.st_mode & S_IXUSR, 0u);
  ASSERT_EQ(::stat("text.neu", &info), 0);
  EXPECT_EQ(info.st_mode & 0111, 0u);
}

TEST(CopyListTest, KeepsTheOrderAndNamesTargetsInLowerCase) {
  std::string order;
  // One string checks order, number and names together. Lower case is not the whole rule:
  // FIBEL.BAT and BUKIVA.EXE also lose their extension, while BLICK.COM keeps it.
  for (const DeliveredFile& file : CopyList()) order += file.display + "=" + file.local + " ";
  EXPECT_EQ(order,
            "BLICK.COM=blick.com FIBEL.BAT=fibel ANGEBOT.TXT=angebot.txt "
            "HINWEISE.TXT=hinweise.txt BUKIVA.BIB=bukiva.bib BUKIVA.DOC=bukiva.doc "
            "BUKIVA.EXE=bukiva BUKIVA.HLP=bukiva.hlp BUKIVA.MAR=bukiva.mar "
            "BUKIVA.TAG=bukiva.tag ");
}

TEST(CopyListTest, LinesAreCentredAndLongOnesKeepTheirEnd) {
  struct Case {
    std::string source, target, name;
    int column;
    std::string text;
  };
  const std::string long_target = "/home/anna/ein/recht/tief/verschachteltes/verzeichnis/bukiva";
  // The columns fit (80 - length) / 2 rounded down: 37 characters give 21, 35 give 22. The last
  // line has 102 characters; dropping the first 29 and putting three dots before the other 73
  // makes 76, hence column 2.
  const Case cases[] = {
      // 37 characters as in the classic example: column 21.
      {"A:", "C:/BUKIVA", "BUKIVA.EXE", 21, "A:/BUKIVA.EXE -> C:/BUKIVA/BUKIVA.EXE"},
      {"/", "/opt/bukiva", "BUKIVA.TAG", 21, "/BUKIVA.TAG -> /opt/bukiva/BUKIVA.TAG"},
      // As typed: a trailing slash stays.
      {"/mnt", "/opt/b/", "FIBEL.BAT", 22, "/mnt/FIBEL.BAT -> /opt/b//FIBEL.BAT"},
      {"/media/lieferung", long_target, "BUKIVA.HLP", 2,
       "..." + ("/media/lieferung/BUKIVA.HLP -> " + long_target + "/BUKIVA.HLP").substr(29)},
  };
  for (const Case& c : cases) {
    const std::string line = CopyLine(c.source, c.target, c.name);
    const PlacedLine placed = PlaceCopyLine(line);
    // Column 2 marks the shortened case, whose expected text is not the full line that CopyLine
    // returns.
    if (c.column == 2) {
      EXPECT_EQ(placed.text.size(), 76u);
    } else {
      EXPECT_EQ(line, c.text);
    }
    EXPECT_EQ(placed.column, c.column) << line;
    EXPECT_EQ(placed.text, c.text);
  }
}

TEST(CopyListTest, FindsDeliveredFilesWhateverTheirCase) {
  TempDir dir;
  dir.WriteFile("BUKIVA.HLP", "h");
  dir.WriteFile("bukiva.bib", "b");
  // The answer is the name as it stands on disk, not as it was asked for.
  EXPECT_EQ(FindInDirectory(".", "bukiva.hlp"), "BUKIVA.HLP");
  EXPECT_EQ(FindInDirectory(".", "bukiva.bib"), "bukiva.bib");
  EXPECT_EQ(FindInDirectory(".", "blick.com"), std::nullopt);
  EXPECT_EQ(FindInDirectory("nicht-da", "bukiva.bib"), std::nullopt);
}

}  // namespace
}  // namespace bukiva::test
