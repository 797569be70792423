#include "catalogue/files/file_replace.hh"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/temp_dir.hh"

namespace bukiva {
namespace {

using test::TempDir;

int FileCount(const std::filesystem::path& dir) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++count;
  return count;
}

TEST(FileReplaceTest, NewFileAndReplacedFileLeaveNothingElseBehind) {
  TempDir dir;
  ReplaceFile("BUKIVA.PRO", "eins\r\n", /*durable=*/false);
  EXPECT_EQ(dir.ReadFile("BUKIVA.PRO"), "eins\r\n");
  ReplaceFile("BUKIVA.PRO", "zwei", /*durable=*/true);
  EXPECT_EQ(dir.ReadFile("BUKIVA.PRO"), "zwei");
  EXPECT_EQ(FileCount(dir.Path()), 1);
}

TEST(FileReplaceTest, CaseVariantIsReplacedAndKeepsItsPermissions) {
  TempDir dir;
  dir.WriteFile("bukiva.pro", "alt und lang");
  ASSERT_EQ(::chmod("bukiva.pro", 0640), 0);
  ReplaceFile("BUKIVA.PRO", "neu", /*durable=*/false);
  EXPECT_EQ(dir.ReadFile("bukiva.pro"), "neu");
  EXPECT_EQ(FileCount(dir.Path()), 1);
  struct stat st;
  ASSERT_EQ(::stat("bukiva.pro", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace bukiva
