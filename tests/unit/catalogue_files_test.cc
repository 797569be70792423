/*
 * Pins the names, byte formats and error numbers of the three files that make up a catalogue:
 * cards in .BIB, the last card index as text in .TAG, mark words in .MAR. Tests plant raw bytes
 * and read them through the functions under test, or write through those and compare the raw
 * bytes. Failures are compared by number through ErrorCodeOf: 2 for a missing file, 5 for denied
 * access, 100 for a file that ends too early, 106 for text that is no number. File names are
 * looked up without regard to case in their last component.
 */
#include "files/catalogue_files.hh"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/mark_record.hh"
#include "files/roll_back.hh"
#include "files/run_time_error.hh"
#include "tests/support/temp_dir.hh"
#include "tests/support/unprivileged.hh"

namespace bukiva {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::UnprivilegedWhenRoot;

// Runs body and returns the run-time error number it throws, or -1 when it throws none.
template <typename Body>
int ErrorCodeOf(Body body) {
  // Other exception types pass through, and GoogleTest reports them as a failure of the test.
  try {
    body();
  } catch (const RunTimeError& e) {
    return e.code;
  }
  // None of the tests expects -1, so a call that should have thrown and did not fails the
  // comparison.
  return -1;
}

// The other fields stay empty, so comparing whole cards also shows text that strayed into them.
CardRecord Card(const std::string& author, const std::string& title) {
  CardRecord card;
  card.fields[kAuthor] = author;
  card.fields[kTitle] = title;
  return card;
}

std::string Zeros(size_t n) { return std::string(n, '\0'); }

std::vector<std::string> DirectoryNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // The order of a directory_iterator is unspecified, so the names are sorted before they are
  // compared with a list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CompanionNameTest, CutsAtTheFirstDotOfTheFileName) {
  struct Case {
    const char* catalogue;
    const char* extension;
    const char* expected;
  } cases[] = {
      {"BUKIVA.BIB", "TAG", "BUKIVA.TAG"},
      {"BUKIVA.BIB", "MAR", "BUKIVA.MAR"},
      {"/home/ute/BUECHER.BIB", "TAG", "/home/ute/BUECHER.TAG"},
      {"A.B/C.BIB", "TAG", "A.B/C.TAG"},  // a dot in a directory name is no extension
      {"/home/j.doe/B.BIB", "MAR", "/home/j.doe/B.MAR"},
      {"A.B/KARTEI", "TAG", "A.B/TAG"},
      {"KARTEI", "TAG", "TAG"},
      {"NAME.", "MAR", "NAME.MAR"},
      {"", "TAG", "TAG"},
  };
  for (const Case& c : cases) {
    // A name without a dot loses its whole last component: "KARTEI" gives "TAG" and "A.B/KARTEI"
    // gives "A.B/TAG". With a dot, the extension goes right after it, so "NAME." gives "NAME.MAR".
    EXPECT_EQ(CompanionName(c.catalogue, c.extension), c.expected) << c.catalogue;
  }
}

TEST(CatalogueFilesTest, FormsTheCompanionsOnceFromTheCardFile) {
  const CatalogueFiles files = CatalogueFiles::Of("/home/j.doe/Buch.bib");
  EXPECT_EQ(files.card, "/home/j.doe/Buch.bib");
  // The companion extensions are upper case whatever the spelling of the card file's own; the
  // lookup without regard to case makes up for the difference.
  EXPECT_EQ(files.count, "/home/j.doe/Buch.TAG");
  EXPECT_EQ(files.mark, "/home/j.doe/Buch.MAR");
}

TEST(ReadLastIndexTest, ReadsTheFirstNumber) {
  TempDir dir;
  // Blanks, tabs and empty lines before the number are skipped, and what follows after white space
  // is ignored. The lowest value is written as a subtraction because the literal 2147483648 does
  // not fit in an int.
  struct Case {
    std::string text;
    int32_t expected;
  } cases[] = {
      {"-1\r\n", -1},
      {"  42\r\n", 42},
      {"\r\n\r\n\t7 rest of line\r\n99\r\n", 7},
      {"0", 0},
      {"+5\n", 5},
      {"2147483647\r\n", 2147483647},
      {"-2147483648\r\n", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    dir.WriteFile("K.TAG", c.text);
    EXPECT_EQ(ReadLastIndex("K.BIB"), c.expected) << c.text;
  }
}

TEST(ReadLastIndexTest, AnythingButANumberIsInvalidNumericFormat) {
  TempDir dir;
  // "12abc" fails although it starts with digits: the number must end at white space or at the end
  // of the file. 2147483648 and -2147483649 are each one step outside the 32-bit range. An empty
  // file is an error too, not a count of zero.
  for (const std::string text : {"abc", "", "\r\n  \r\n", "-", "12abc\r\n", "2147483648\r\n",
                                 "-2147483649", "99999999999999999999"}) {
    dir.WriteFile("K.TAG", text);
    EXPECT_EQ(ErrorCodeOf([] { ReadLastIndex("K.BIB"); }), 106) << '"' << text << '"';
  }
}

TEST(ReadLastIndexTest, MissingCountFileIsFileNotFound) {
  TempDir dir;
  EXPECT_EQ(ErrorCodeOf([] { ReadLastIndex("K.BIB"); }), 2);
  // A missing directory gives the same number as a missing file.
  EXPECT_EQ(ErrorCodeOf([] { ReadLastIndex("nodir/K.BIB"); }), 2);
}

TEST(WriteLastIndexTest, WritesTheNumberWithCrLfAndLeavesNoTemporaryFile) {
  TempDir dir;
  WriteLastIndex("K.BIB", -1);
  EXPECT_EQ(dir.ReadFile("K.TAG"), "-1\r\n");
  // The old text is longer than the new one, so any remainder of it would show.
  dir.WriteFile("K.TAG", "a much longer old content\r\n");
  WriteLastIndex("K.BIB", 200000);
  EXPECT_EQ(dir.ReadFile("K.TAG"), "200000\r\n");
  EXPECT_EQ(DirectoryNames(dir.Path()), std::vector<std::string>{"K.TAG"});
}

TEST(WriteLastIndexTest, ReplacesAnExistingCaseVariant) {
  TempDir dir;
  dir.WriteFile("k.tag", "3\r\n");
  WriteLastIndex("K.BIB", 4);
  // The new count goes under the name already there. A second file K.TAG would win the next lookup
  // as the exact match and leave k.tag behind with the old count.
  EXPECT_EQ(DirectoryNames(dir.Path()), std::vector<std::string>{"k.tag"});
  EXPECT_EQ(dir.ReadFile("k.tag"), "4\r\n");
}

TEST(WriteLastIndexTest, MissingDirectoryIsAnError) {
  TempDir dir;
  EXPECT_EQ(ErrorCodeOf([] { WriteLastIndex("nodir/K.BIB", 0); }), 2);
}

TEST(FileLookupTest, MatchesTheLastComponentWithoutRegardToCase) {
  TempDir dir;
  dir.WriteFile("buk.tag", "0\r\n");
  fs::create_directory(dir.Path() / "Sub");
  dir.WriteFile("Sub/kartei.bib", "");
  fs::create_directory(dir.Path() / "DIR.BIB");

  EXPECT_TRUE(FileExists("buk.tag"));
  EXPECT_TRUE(FileExists("BUK.TAG"));
  EXPECT_TRUE(FileExists("Buk.Tag"));
  EXPECT_EQ(ResolveFileName("BUK.TAG"), "buk.tag");
  EXPECT_TRUE(FileExists("Sub/KARTEI.BIB"));
  EXPECT_EQ(ResolveFileName("Sub/KARTEI.BIB"), "Sub/kartei.bib");
  EXPECT_FALSE(FileExists("SUB/kartei.bib")) << "the directory part is used as given";
  EXPECT_FALSE(FileExists("DIR.BIB")) << "a directory is not a file";
  EXPECT_FALSE(FileExists("BUK.MAR"));
  EXPECT_FALSE(FileExists(""));
  // Nine bytes with a NUL after "buk.tag". A system call would stop at the NUL and find the
  // existing file, so such a name has to be refused beforehand.
  EXPECT_FALSE(FileExists(std::string("buk.tag\0x", 9)));
  EXPECT_FALSE(FileExists("\xFF\x81\x01.BIB"));
  // A name without a match comes back unchanged, so a file created under it gets the spelling
  // asked for.
  EXPECT_EQ(ResolveFileName("MISSING.BIB"), "MISSING.BIB");
}

TEST(FileLookupTest, AnExactMatchWinsOverACaseVariant) {
  TempDir dir;
  dir.WriteFile("buk.tag", "1\r\n");
  dir.WriteFile("BUK.TAG", "2\r\n");
  EXPECT_EQ(ResolveFileName("BUK.TAG"), "BUK.TAG");
  EXPECT_EQ(ResolveFileName("buk.tag"), "buk.tag");
  // The count file's name is formed as BUK.TAG, which exists in just that spelling, so 2 is read
  // and not the 1 in buk.tag.
  EXPECT_EQ(ReadLastIndex("BUK.BIB"), 2);
}

TEST(CardFileTest, OperationsOpenCaseVariantsOfTheCatalogueFiles) {
  TempDir dir;
  dir.WriteFile("buk.tag", "-1\r\n");
  AppendCardRecord("buk.bib", Card("Kafka, Franz", "Der Proze\xE1"));
  EXPECT_EQ(ReadLastIndex("BUK.BIB"), 0);
  EXPECT_EQ(ReadCard("BUK.BIB", 0).fields[kTitle], "Der Proze\xE1");
  // The mark file is buk.MAR by now, and is found from BUK.BIB through the lookup without regard
  // to case.
  WriteMark("BUK.BIB", 0, 1);
  EXPECT_EQ(ReadMark("Buk.Bib", 0), 1);
  // A new file takes its name as formed from the catalogue name.
  EXPECT_EQ(DirectoryNames(dir.Path()),
            (std::vector<std::string>{"buk.MAR", "buk.bib", "buk.tag"}));
}

TEST(AppendCardTest, FirstCardCreatesFilesOfExactBytes) {
  TempDir dir;
  dir.WriteFile("K.TAG", "-1\r\n");
  // With a last index of -1 no slot in this file counts, so its three slots must give way to a
  // file of one.
  dir.WriteFile("K.BIB", std::string(3 * kSlotBytes, 'x'));  // left over: created anew
  const CardRecord card = Card("Fontane, Theodor", "Effi Briest");
  EXPECT_EQ(AppendCardRecord("K.BIB", card), 0);

  const std::string bib = dir.ReadFile("K.BIB");
  ASSERT_EQ(bib.size(), 1152u);
  // Length byte 16, then the 16 characters. The literals are kept apart because F is a hex digit
  // and "\x10F" would be read as one escape; the same goes for the E in the title below.
  EXPECT_EQ(bib.substr(0, 17), std::string("\x10") + "Fontane, Theodor");
  EXPECT_EQ(bib.substr(51, 12), std::string("\x0B") + "Effi Briest");
  // The last field begins at 501 and takes 1 + 50 bytes, so the fields end at 552; 600 zero bytes
  // complete the slot of 1152.
  EXPECT_EQ(bib.substr(552), Zeros(600));
  EXPECT_EQ(dir.ReadFile("K.MAR"), Zeros(128));
  EXPECT_EQ(dir.ReadFile("K.TAG"), "0\r\n");
  EXPECT_EQ(ReadCard("K.BIB", 0), card);
}

TEST(AppendCardTest, AfterADeletionTheOldSlotIsOverwritten) {
  TempDir dir;
  // Two cards, then one deleted: the count says 0, the file still holds 2 slots.
  dir.WriteFile("K.TAG", "-1\r\n");
  AppendCardRecord("K.BIB", Card("A", "first"));
  AppendCardRecord("K.BIB", Card("B", "second"));
  // Marks the card about to be dropped, so that the check for 0 below proves that appending clears
  // the old mark.
  WriteMark("K.BIB", 1, 1);
  WriteLastIndex("K.BIB", 0);

  EXPECT_EQ(AppendCardRecord("K.BIB", Card("C", "third")), 1);
  // The new card took slot 1, the one the count no longer covered, so the file did not grow.
  EXPECT_EQ(dir.ReadFile("K.BIB").size(), 2u * kSlotBytes);
  EXPECT_EQ(ReadCard("K.BIB", 1), Card("C", "third"));
  EXPECT_EQ(ReadCard("K.BIB", 0), Card("A", "first"));
  EXPECT_EQ(ReadMark("K.BIB", 1), 0);
  EXPECT_EQ(dir.ReadFile("K.TAG"), "1\r\n");
}

TEST(AppendCardTest, MissingMarkFileIsCreatedAndMissingCardFileIsAnError) {
  TempDir dir;
  dir.WriteFile("K.TAG", "0\r\n");
  dir.WriteFile("K.BIB", Zeros(kSlotBytes));
  AppendCardRecord("K.BIB", Card("A", "B"));
  // Two records although one card was added: the card already there gets its zero record as well.
  EXPECT_EQ(dir.ReadFile("K.MAR"), Zeros(2 * 128));

  // A last index of 4 promises cards that have no file. Unlike with -1, the card file must not be
  // created then.
  dir.WriteFile("L.TAG", "4\r\n");
  EXPECT_EQ(ErrorCodeOf([] { AppendCardRecord("L.BIB", CardRecord{}); }), 2);
  EXPECT_EQ(dir.ReadFile("L.TAG"), "4\r\n") << "nothing counted when the card was not written";
}

TEST(MarkFileTest, MarkWordIsLittleEndianFollowedByZeros) {
  TempDir dir;
  // A nonzero pattern, so that bytes written outside record 1 and bytes left unwritten inside it
  // both show.
  dir.WriteFile("K.MAR", std::string(3 * 128, '\x55'));
  WriteMark("K.BIB", 1, 1);
  const std::string bytes = dir.ReadFile("K.MAR");
  EXPECT_EQ(bytes.substr(128, 128), std::string("\x01\x00", 2) + Zeros(126));
  EXPECT_EQ(bytes.substr(0, 128), std::string(128, '\x55')) << "neighbours untouched";
  EXPECT_EQ(ReadMark("K.BIB", 1), 1);
  WriteMark("K.BIB", 1, 0);
  EXPECT_EQ(dir.ReadFile("K.MAR").substr(128, 2), Zeros(2));
  // Both bytes of the word are 0x55, and the reader gets the word as it stands rather than a yes
  // or no.
  EXPECT_EQ(ReadMark("K.BIB", 0), 0x5555) << "only exactly 1 means marked; the word is kept";
  WriteMark("K.BIB", 4, 1);  // beyond the end extends the file
  // Index 4 is the fifth record, so the file grows from 3 to 5 records.
  EXPECT_EQ(dir.ReadFile("K.MAR").size(), 5u * 128);
}

TEST(MarkFileTest, CodecOfTheMarkWord) {
  struct Case {
    // 256 is stored as 00 01, low byte first, and is not marked although it is not zero. Testing
    // the word for nonzero would get 256, 2 and -1 wrong.
    int16_t word;
    const char* bytes;
    bool marked;
  } cases[] = {{1, "\x01\x00", true},   {0, "\x00\x00", false}, {256, "\x00\x01", false},
               {2, "\x02\x00", false},  {-1, "\xFF\xFF", false}};
  for (const Case& c : cases) {
    uint8_t record[kMarkRecordBytes];
    // Filled beforehand, so the 126 zeros after the word must come from the encoder.
    std::memset(record, 0x55, sizeof record);
    EncodeMarkRecord(c.word, record);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record), kMarkRecordBytes),
              std::string(c.bytes, 2) + Zeros(126)) << c.word;
    EXPECT_EQ(DecodeMarkWord(record), c.word);
    EXPECT_EQ(RecordMarked(record), c.marked) << c.word;
  }
}

TEST(RollBackTest, UndoesNewestFirstPassesOverAFailedStepAndStopsAtCommit) {
  std::string done;
  {
    RollBack roll_back;
    roll_back.Add([&] { done += "a"; });
    roll_back.Add([] { throw RunTimeError(101); });
    roll_back.Add([&] { done += "c"; });
  }  // left without a commit, as by an exception
  // The steps ran as c, the one that throws, then a. The error neither left the destructor nor
  // kept the older step from running.
  EXPECT_EQ(done, "ca");
  RollBack committed;
  committed.Add([&] { done += "x"; });
  committed.Commit();
  // After the commit there is nothing left to undo, which counts as success, and the step "x" does
  // not run.
  EXPECT_TRUE(committed.Undo());
  EXPECT_EQ(done, "ca");
}

TEST(CardFileTest, ShortFilesAreReadErrorsAndMissingFilesNotFound) {
  TempDir dir;
  // 1000 bytes are less than a slot of 1152, and the 100 bytes below are less than a mark record
  // of 128, so even record 0 is incomplete.
  dir.WriteFile("K.BIB", Zeros(1000));
  dir.WriteFile("K.MAR", Zeros(100));
  EXPECT_EQ(ErrorCodeOf([] { ReadCard("K.BIB", 0); }), 100);
  EXPECT_EQ(ErrorCodeOf([] { ReadMark("K.BIB", 0); }), 100);
  dir.WriteFile("K.BIB", Zeros(kSlotBytes));
  EXPECT_NO_THROW(ReadCard("K.BIB", 0));
  // The file ends exactly where card 1 would begin; reading nothing is the same error as reading a
  // part.
  EXPECT_EQ(ErrorCodeOf([] { ReadCard("K.BIB", 1); }), 100);
  EXPECT_EQ(ErrorCodeOf([] { ReadCard("N.BIB", 0); }), 2);
  EXPECT_EQ(ErrorCodeOf([] { WriteCard("N.BIB", 0, CardRecord{}); }), 2);
  EXPECT_EQ(ErrorCodeOf([] { WriteMark("N.BIB", 0, 1); }), 2);
  EXPECT_FALSE(FileExists("N.BIB")) << "writing must not create a missing card file";
}

TEST(CardFileTest, WritingBeyondTheEndExtendsTheFile) {
  TempDir dir;
  dir.WriteFile("K.BIB", "");
  // Slots 0 and 1 are skipped over. The gap reads as zeros, and a zeroed slot decodes as an empty
  // card.
  WriteCard("K.BIB", 2, Card("X", "Y"));
  EXPECT_EQ(dir.ReadFile("K.BIB").size(), 3u * kSlotBytes);
  EXPECT_EQ(ReadCard("K.BIB", 2), Card("X", "Y"));
  EXPECT_EQ(ReadCard("K.BIB", 0), CardRecord{});
}

TEST(CardFileTest, WriteProtectedCardFileIsReadButNotWritten) {
  TempDir dir;
  const UnprivilegedWhenRoot unprivileged(dir.Path());
  // Root may write to protected files, so the expected errors would not occur.
  if (!unprivileged.ok()) GTEST_SKIP() << "root could not give up its rights";
  dir.WriteFile("K.BIB", Zeros(kSlotBytes));
  dir.WriteFile("K.MAR", Zeros(kMarkRecordBytes));
  fs::permissions(dir.Path() / "K.BIB", fs::perms::owner_read);
  fs::permissions(dir.Path() / "K.MAR", fs::perms::owner_read);
  // Reads open for reading only, so a write-protected catalogue can be shown.
  EXPECT_EQ(ReadCard("K.BIB", 0), CardRecord{});
  EXPECT_EQ(ReadMark("K.BIB", 0), 0);
  EXPECT_EQ(ErrorCodeOf([] { WriteCard("K.BIB", 0, CardRecord{}); }), 5);
  EXPECT_EQ(ErrorCodeOf([] { WriteMark("K.BIB", 0, 1); }), 5);
  // The count file is replaced, not written in place, but stays as protected as it was.
  dir.WriteFile("K.TAG", "0\r\n");
  // Replacing a file by renaming asks for rights on the directory, not on the old file, so the
  // protection has to be checked separately for error 5 to appear.
  fs::permissions(dir.Path() / "K.TAG", fs::perms::owner_read);
  EXPECT_EQ(ErrorCodeOf([] { WriteLastIndex("K.BIB", 1); }), 5);
  EXPECT_EQ(dir.ReadFile("K.TAG"), "0\r\n");
}

TEST(RunTimeErrorTest, ErrnoMapsToTheNearestNumber) {
  // Several causes share a number: a full disk, an exhausted quota and a file grown too large all
  // give 101. ENOTDIR gives 3, while a directory that does not exist is ENOENT and so gives 2.
  struct Case {
    int err;
    int code;
  } cases[] = {{ENOENT, 2}, {ENOTDIR, 3},  {EMFILE, 4},   {ENFILE, 4},  {EACCES, 5},
               {EROFS, 5},  {ENOSPC, 101}, {EDQUOT, 101}, {EFBIG, 101}, {ENOMEM, 203}};
  for (const Case& c : cases) EXPECT_EQ(RunTimeCodeFromErrno(c.err), c.code) << c.err;
}

}  // namespace
}  // namespace bukiva
