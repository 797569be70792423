// Which files are a catalogue and which names belong to one, as the command line and the file
// picker ask it.
#include "files/catalogue_check.hh"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "files/card_record.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva {
namespace {

using test::TempDir;

const std::string kTwoSlots(2 * kSlotBytes, '\0');

TEST(CatalogueCheckTest, ClassifiesTheFilesUnderACardFileName) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;
    const char* card_file;
    CardFileKind kind;
  };
  const Case cases[] = {
      {"three files", [](const TempDir& d) {
         d.WriteFile("K.BIB", kTwoSlots), d.WriteFile("K.TAG", "1\r\n"), d.WriteFile("K.MAR", "");
       }, "K.BIB", CardFileKind::kCatalogue},
      {"new: count file only, names in another case",
       [](const TempDir& d) { d.WriteFile("k.tag", "-1\r\n"); }, "K.BIB", CardFileKind::kCatalogue},
      {"nothing there", [](const TempDir&) {}, "K.BIB", CardFileKind::kNoCatalogueYet},
      {"empty card file without count file", [](const TempDir& d) { d.WriteFile("K.BIB", ""); },
       "K.BIB", CardFileKind::kNoCatalogueYet},
      {"other extension", [](const TempDir&) {}, "K.CSV", CardFileKind::kWrongExtension},
      {"card file copied alone", [](const TempDir& d) { d.WriteFile("K.BIB", kTwoSlots); },
       "K.BIB", CardFileKind::kNoCountFile},
      {"BibTeX text beside a count file", [](const TempDir& d) {
         d.WriteFile("k.bib", "@book{x}\n"), d.WriteFile("K.TAG", "0\r\n");
       }, "k.bib", CardFileKind::kNotWholeSlots},
      {"card file is a directory", [](const TempDir& d) {
         std::filesystem::create_directory("K.BIB"), d.WriteFile("K.TAG", "-1\r\n");
       }, "K.BIB", CardFileKind::kCardFileNotPlain},
      {"count file is a FIFO", [](const TempDir& d) {
         d.WriteFile("K.BIB", kTwoSlots), ::mkfifo("K.TAG", 0644);
       }, "K.BIB", CardFileKind::kCountFileNotPlain},
      {"mark file is a FIFO", [](const TempDir& d) {
         d.WriteFile("K.TAG", "-1\r\n"), ::mkfifo("k.mar", 0644);
       }, "K.BIB", CardFileKind::kMarkFileNotPlain},
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.make(dir);
    EXPECT_EQ(ClassifyCardFile(c.card_file), c.kind) << c.name;
  }
}

TEST(CatalogueCheckTest, NamesBelongingToACatalogue) {
  struct Case {
    const char* name;
    bool belongs;
  };
  TempDir dir;
  std::filesystem::create_directory("ablage");
  dir.WriteFile("ablage/KATALOG.TAG", "-1\r\n");
  dir.WriteFile("KARTEN.BIB", kTwoSlots);
  dir.WriteFile("export.bib", "@book{x}\n");
  dir.WriteFile("leer.bib", "");
  dir.WriteFile("zwei.bib", kTwoSlots);
  dir.WriteFile("alt.tag", "5\r\n");
  const Case cases[] = {
      {"ablage/katalog.bib", true},    // beside its count file, in another case
      {"ablage/Katalog.MAR", true},
      {"ablage/katalog.alt.bib", true},  // cut at the first "." like the catalogue's names
      {"katalog.bib", false},          // no catalogue of that name in this directory
      {"karten.tag", true},            // beside a card file copied alone
      {"export.bib", false},           // an earlier export, replaced again
      {"leer.bib", false},
      {"zwei.bib", true},              // whole slots: may be someone's cards
      {"alt.tag", true},
      {"ablage/katalog.csv", false},
      {"buecher", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCatalogueFileName(c.name), c.belongs) << c.name;
}

}  // namespace
}  // namespace bukiva
