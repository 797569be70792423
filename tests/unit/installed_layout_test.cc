// Where the installed program finds its data: the help file, and the installer's source.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "installer/source_directory.hh"
#include "menus/help_location.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva::test {
namespace {

namespace fs = std::filesystem;

TEST(HelpLocation, TheWorkingDirectoryFirstThenTheInstalledCopy) {
  // The scratch directory is also the working directory here: the relative paths below and
  // dir.Path() lead to the same place.
  TempDir dir;
  fs::create_directories("share/bukiva");
  const std::string installed = (dir.Path() / "share/bukiva").string();

  // An installed directory without the file, no directory at all and a missing one give the same
  // empty answer; this can only be checked before the first file is written.
  EXPECT_EQ(FindHelpFile(installed), "");
  EXPECT_EQ(FindHelpFile(""), "");
  EXPECT_EQ(FindHelpFile((dir.Path() / "missing").string()), "");

  dir.WriteFile("share/bukiva/bukiva.hlp", " 0 1\r\n");  // any letter case, there too
  EXPECT_EQ(FindHelpFile(installed), installed + "/bukiva.hlp");

  // The installed copy is still there, so this tests precedence. The name found keeps its spelling
  // on disk, bare in the working directory but behind its directory for the installed copy.
  dir.WriteFile("Bukiva.Hlp", " 0 1\r\n");
  EXPECT_EQ(FindHelpFile(installed), "Bukiva.Hlp");
}

TEST(HelpLocation, ADirectoryNamedLikeTheHelpFileIsNoHelpFile) {
  TempDir dir;
  // Both places hold a match by name, so a search that only compared names would return one of
  // them.
  fs::create_directories("BUKIVA.HLP");
  fs::create_directories("share/BUKIVA.HLP");
  EXPECT_EQ(FindHelpFile((dir.Path() / "share").string()), "");
}

TEST(HelpLocation, TheTestProgramHasNoInstalledData) {
  // Run from the build directory, as the program is by `make run`.
  EXPECT_FALSE(fs::exists(InstalledDataDirectory()));
}

struct SourceCase {
  const char* what;
  std::vector<const char*> files;  // below the scratch directory
  const char* program_dir;
  // Relative to the scratch root and without "..": from usr/bin, ../share/bukiva must come back as
  // usr/share/bukiva to compare equal.
  const char* chosen;
};

class InstallerSource : public testing::TestWithParam<SourceCase> {};

TEST_P(InstallerSource, IsTheDistributionElseTheInstalledShare) {
  const SourceCase& c = GetParam();
  TempDir dir;
  for (const char* file : c.files) {
    fs::create_directories((dir.Path() / file).parent_path());
    dir.WriteFile(file, "x");
  }
  const std::string root = dir.Path().string();
  EXPECT_EQ(ChooseSourceDirectory(root + "/" + c.program_dir, "../share/bukiva"),
            root + "/" + c.chosen)
      << c.what;
}

// One delivered file such as x/bin/fibel makes the program's directory the source, but bukiva and
// bukiva-install alone do not. The share needs a delivered file too, or the choice falls back to
// the program's directory.
INSTANTIATE_TEST_SUITE_P(
    Layouts, InstallerSource,
    testing::Values(
        SourceCase{"a distribution directory", {"dist/install", "dist/bukiva", "dist/BUKIVA.HLP"},
                   "dist", "dist"},
        SourceCase{"a distribution directory wins over a share beside it",
                   {"x/bin/fibel", "x/share/bukiva/BUKIVA.HLP"}, "x/bin", "x/bin"},
        SourceCase{"an installed system: bin holds only the programs",
                   {"usr/bin/bukiva", "usr/bin/bukiva-install", "usr/share/bukiva/BUKIVA.HLP",
                    "usr/share/bukiva/fibel"},
                   "usr/bin", "usr/share/bukiva"},
        SourceCase{"names in any letter case", {"usr/bin/bukiva", "usr/share/bukiva/hinweise.txt"},
                   "usr/bin", "usr/share/bukiva"},
        SourceCase{"nothing anywhere: the program's directory, as before",
                   {"usr/bin/bukiva", "usr/share/bukiva/unrelated"}, "usr/bin", "usr/bin"}));

}  // namespace
}  // namespace bukiva::test
