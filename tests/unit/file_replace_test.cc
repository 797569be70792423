#include "files/file_replace.hh"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "files/catalogue_files.hh"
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

// A catalogue kept elsewhere behind a link: the link stays a link and its file gets the text.
TEST(FileReplaceTest, SymbolicLinkKeepsPointingAtTheReplacedFile) {
  TempDir dir;
  std::filesystem::create_directory("ablage");
  dir.WriteFile("ablage/K.TAG", "4\r\n");
  std::filesystem::create_symlink("ablage/K.TAG", "K.TAG");
  ReplaceFile("K.TAG", "5\r\n", /*durable=*/true);
  EXPECT_TRUE(std::filesystem::is_symlink("K.TAG"));
  EXPECT_EQ(dir.ReadFile("ablage/K.TAG"), "5\r\n");
  EXPECT_EQ(FileCount(dir.Path()), 2);
  EXPECT_EQ(FileCount(dir.Path() / "ablage"), 1);
}

TEST(FileReplaceTest, HardLinkedFileStaysOneFile) {
  TempDir dir;
  dir.WriteFile("K.TAG", "100\r\n");
  std::filesystem::create_hard_link("K.TAG", "KOPIE.TAG");
  ReplaceFile("K.TAG", "99\r\n", /*durable=*/false);
  EXPECT_EQ(dir.ReadFile("KOPIE.TAG"), "99\r\n");  // written over and cut to length
  EXPECT_EQ(std::filesystem::hard_link_count("K.TAG"), 2u);
}

// Written in place, a kill before the cut leaves the new number with a tail of the old text
// ("99\r\n" over "100\r\n"); it still reads as the new number.
TEST(FileReplaceTest, TailLeftByAnInterruptedWriteInPlaceIsHarmless) {
  TempDir dir;
  dir.WriteFile("K.TAG", "99\r\n\n");
  EXPECT_EQ(ReadLastIndex("K.BIB"), 99);
}

// Only root can give a file away; then its owner and group must survive the write.
TEST(FileReplaceTest, FileOfAnotherOwnerKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  TempDir dir;
  dir.WriteFile("K.TAG", "4\r\n");
  if (::chown("K.TAG", 65534, 65534) != 0) GTEST_SKIP() << "this root cannot give files away";
  ReplaceFile("K.TAG", "5\r\n", /*durable=*/false);
  struct stat st;
  ASSERT_EQ(::stat("K.TAG", &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(dir.ReadFile("K.TAG"), "5\r\n");
}

// An export: made before the command changes into the catalogue's directory, written in
// pieces, and in place only at Commit; a device is written straight into and stays a device.
TEST(FileReplaceTest, FileReplacerKeepsItsPlaceAcrossADirectoryChange) {
  TempDir dir;
  dir.WriteFile("aus.csv", "alt");
  std::filesystem::create_directory("woanders");
  {
    FileReplacer replacer("aus.csv");
    std::filesystem::current_path("woanders");
    ASSERT_EQ(::write(replacer.fd(), "ne", 2), 2);
    ASSERT_EQ(::write(replacer.fd(), "u", 1), 1);
    EXPECT_EQ(dir.ReadFile("aus.csv"), "alt");
    replacer.Commit();
    std::filesystem::current_path(dir.Path());
  }
  EXPECT_EQ(dir.ReadFile("aus.csv"), "neu");
  {
    FileReplacer abandoned("aus.csv");
    ASSERT_EQ(::write(abandoned.fd(), "halb", 4), 4);
  }
  EXPECT_EQ(dir.ReadFile("aus.csv"), "neu");
  EXPECT_EQ(FileCount(dir.Path()), 2);
  FileReplacer device("/dev/null");
  ASSERT_EQ(::write(device.fd(), "x", 1), 1);
  device.Commit();
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

}  // namespace
}  // namespace bukiva
