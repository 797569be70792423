/*
 * Makes one change to a two-card catalogue and checks how two functions judge the result.
 * ClassifyCardFile decides from the files present, their types and the size of the card file;
 * CheckCatalogueFiles also looks at the count and the marks and names a fault. The last two tests
 * take access rights away instead, and are skipped when root cannot drop its privileges, because
 * permission bits do not stop root.
 */
#include "files/catalogue_check.hh"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "files/card_record.hh"
#include "tests/support/temp_dir.hh"
#include "tests/support/unprivileged.hh"

namespace bukiva {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::UnprivilegedWhenRoot;

// K.BIB with two cards, its count and mark files.
void LayOutTwoCards(const TempDir& dir) {
  // Zeroed slots decode as empty cards, so sizes are all that matters here.
  dir.WriteFile("K.BIB", std::string(2 * kSlotBytes, '\0'));
  dir.WriteFile("K.TAG", "1\r\n");
  dir.WriteFile("K.MAR", std::string(2 * kMarkRecordBytes, '\0'));
}

// One change and the two verdicts expected on it. They can differ: without its mark file K is
// still kCatalogue, while the fault is kMarkMissing.
struct FileCase {
  const char* name;
  std::function<void(const TempDir&)> change;  // made to the two-card catalogue
  std::string picked;                          // the card file offered
  CardFileKind kind;
  CatalogueFault fault;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; otherwise it would
// dump the bytes of the struct.
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class CatalogueFaultTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(CatalogueFaultTest, ClassifiesAndChecksWithoutThrowing) {
  const FileCase& c = GetParam();
  TempDir dir;
  LayOutTwoCards(dir);
  c.change(dir);
  EXPECT_EQ(ClassifyCardFile(c.picked), c.kind);
  const CatalogueCheck check = CheckCatalogueFiles(c.picked);
  EXPECT_EQ(check.fault, c.fault);
  // The index is compared just for catalogues without a fault; those cases keep the count file's
  // 1.
  if (c.fault == CatalogueFault::kNone) {
    EXPECT_EQ(check.last_index, 1);
  }
}

// Leaves the catalogue whole. The case "Missing" uses it too and picks a name that has no files.
const auto kNothing = [](const TempDir&) {};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, CatalogueFaultTest,
    ::testing::Values(
        FileCase{"Whole", kNothing, "K.BIB", CardFileKind::kCatalogue, CatalogueFault::kNone},
        FileCase{"OtherCase", kNothing, "k.bib", CardFileKind::kCatalogue, CatalogueFault::kNone},
        FileCase{"LongerThanItsCards", [](const TempDir& d) {
                   // Three slots with a last index of 1: surplus slots, such as a deletion leaves
                   // behind, are no fault.
                   d.WriteFile("K.BIB", std::string(3 * kSlotBytes, '\0')); },
                 "K.BIB", CardFileKind::kCatalogue, CatalogueFault::kNone},
        FileCase{"NewAndEmpty", [](const TempDir& d) {
                   // The mark file still holds two records, and the verdict is kEmpty all the
                   // same.
                   d.WriteFile("K.BIB", ""); d.WriteFile("K.TAG", "-1\r\n"); },
                 "K.BIB", CardFileKind::kCatalogue, CatalogueFault::kEmpty},
        FileCase{"Missing", kNothing, "N.BIB", CardFileKind::kNoCatalogueYet,
                 CatalogueFault::kCountMissing},
        FileCase{"CardFileIsAFifo", [](const TempDir&) {
                   // Opening a FIFO for reading normally blocks until a writer comes, so the type
                   // has to be found out without a plain open or the test would hang.
                   fs::remove("K.BIB"); ::mkfifo("K.BIB", 0644); },
                 "K.BIB", CardFileKind::kCardFileNotPlain, CatalogueFault::kCardMissing},
        FileCase{"CopiedWithoutCountFile", [](const TempDir&) { fs::remove("K.TAG"); },
                 "K.BIB", CardFileKind::kNoCountFile, CatalogueFault::kCountMissing},
        FileCase{"CountFileIsAFifo", [](const TempDir&) {
                   fs::remove("K.TAG"); ::mkfifo("K.TAG", 0644); },
                 "K.BIB", CardFileKind::kCountFileNotPlain, CatalogueFault::kCountMissing},
        FileCase{"CountFileIsADirectory", [](const TempDir&) {
                   fs::remove("K.TAG"); fs::create_directory("K.TAG"); },
                 "K.BIB", CardFileKind::kCountFileNotPlain, CatalogueFault::kCountMissing},
        FileCase{"NoMarkFile", [](const TempDir&) { fs::remove("K.MAR"); },
                 "K.BIB", CardFileKind::kCatalogue, CatalogueFault::kMarkMissing},
        FileCase{"CountHoldsText", [](const TempDir& d) { d.WriteFile("K.TAG", "zwei\r\n"); },
                 "K.BIB", CardFileKind::kCatalogue, CatalogueFault::kCountDamaged},
        FileCase{"CountBeyond32Bits", [](const TempDir& d) {
                   // Well-formed digits, but above 2147483647, the largest last index that fits in
                   // 32 bits.
                   d.WriteFile("K.TAG", "99999999999\r\n"); },
                 "K.BIB", CardFileKind::kCatalogue, CatalogueFault::kCountDamaged},
        FileCase{"CountBeyondTheSlots", [](const TempDir& d) { d.WriteFile("K.TAG", "2\r\n"); },
                 "K.BIB", CardFileKind::kCatalogue, CatalogueFault::kCardDamaged},
        FileCase{"PartOfASlot", [](const TempDir& d) {
                   // 2 * 1152 + 7 = 2311 bytes, which is no multiple of the slot size. The count
                   // of two cards would fit, but the file is refused.
                   d.WriteFile("K.BIB", std::string(2 * kSlotBytes + 7, '\0')); },
                 "K.BIB", CardFileKind::kNotWholeSlots, CatalogueFault::kCardDamaged},
        // A BibTeX export named like the card file, beside the catalogue whose count it finds.
        FileCase{"BibTexTwin", [](const TempDir& d) {
                   // K.BIB is still there, but the exact name wins over the case variant, so the
                   // text file is the one examined.
                   d.WriteFile("k.bib", "@book{k1,\n  author = {Fontane},\n}\n"); },
                 "k.bib", CardFileKind::kNotWholeSlots, CatalogueFault::kCardDamaged},
        FileCase{"FewerMarksThanCards", [](const TempDir& d) {
                   // One mark record for two cards. Classification does not look at this, so the
                   // kind stays kCatalogue.
                   d.WriteFile("K.MAR", std::string(kMarkRecordBytes, '\0')); },
                 "K.BIB", CardFileKind::kCatalogue, CatalogueFault::kMarkDamaged}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return info.param.name; });
// clang-format on

TEST(CatalogueCheck, UnreadableFilesAreSaidSo) {
  TempDir dir;
  const UnprivilegedWhenRoot unprivileged(dir.Path());
  if (!unprivileged.ok()) GTEST_SKIP() << "root could not give up its rights";
  for (const char* name : {"K.BIB", "K.TAG", "K.MAR"}) {
    // Written anew in each round, so one file at a time is unreadable.
    LayOutTwoCards(dir);
    fs::permissions(name, fs::perms::none);
    EXPECT_EQ(CheckCatalogueFiles("K.BIB").fault, CatalogueFault::kUnreadable) << name;
    // Without its rights back, the next round could not write this file again.
    fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write);
  }
}

TEST(CatalogueCheck, WritableUnlessAFileOrTheDirectoryIsProtected) {
  TempDir dir;
  const UnprivilegedWhenRoot unprivileged(dir.Path());
  if (!unprivileged.ok()) GTEST_SKIP() << "root could not give up its rights";
  LayOutTwoCards(dir);
  EXPECT_TRUE(CatalogueWritable("K.BIB"));
  EXPECT_TRUE(CatalogueWritable("NEU.BIB"));  // nothing there yet: the directory counts
  for (const char* name : {"K.BIB", "K.TAG", "K.MAR"}) {
    fs::permissions(name, fs::perms::owner_read);
    // Asked under another spelling, so the check has to find the protected file without regard to
    // case.
    EXPECT_FALSE(CatalogueWritable("k.bib")) << name;
    // Write protection is no fault: the files can still be read and checked.
    EXPECT_EQ(CheckCatalogueFiles("K.BIB").fault, CatalogueFault::kNone) << name;
    fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write);
  }
  // The three files stay writable themselves, but no entry can be added to or replaced in the
  // directory, and the count file is updated by replacement.
  fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(CatalogueWritable("K.BIB"));
  EXPECT_FALSE(CatalogueWritable("NEU.BIB"));
  // Entries of a directory cannot be removed without write permission on it, so the rights come
  // back before the directory is cleaned up.
  fs::permissions(dir.Path(), fs::perms::owner_all);
}

}  // namespace
}  // namespace bukiva
