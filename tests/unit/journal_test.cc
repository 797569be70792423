// The journal as its format is documented, and what the next lock of a catalogue does with one:
// a journal of a killed write is completed once, one that never got its first state is dropped,
// one whose program still works is left alone; hidden files of killed runs are removed, those
// still claimed are not.
#include "files/journal.hh"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "files/card_operations.hh"
#include "files/catalogue_files.hh"
#include "files/catalogue_lock.hh"
#include "files/hidden_file.hh"
#include "files/slot_reader.hh"
#include "tests/support/temp_dir.hh"
#include "tests/support/unprivileged.hh"

namespace bukiva {
namespace {

using test::TempDir;

// The state line: 126 bytes padded with blanks, then CR LF.
std::string JournalStateLine(const std::string& text) {
  std::string line = text;
  // resize would also cut a longer text, so the line has 128 bytes in any case; a test below
  // relies on that to strip it.
  line.resize(126, ' ');
  return line + "\r\n";
}

// Four cards, the word "Mond" in the titles of cards 1 and 3; card 0 marked.
void MakeMoonCatalogue() {
  RecordFileWriter cards("K.BIB", kSlotBytes);
  for (const char* title : {"Sonne", "Mond", "Sterne", "Mondnacht"}) {
    CardRecord card;
    card.fields[kTitle] = title;
    cards.AddCard(card);
  }
  cards.Finish();
  RecordFileWriter marks("K.MAR", kMarkRecordBytes);
  for (int k = 0; k < 4; ++k) marks.AddMark(k == 0 ? 1 : 0);
  marks.Finish();
  // Indexes count from 0, so the last of four cards is 3, the number that LAST gives in the
  // journal too.
  WriteLastIndex("K.BIB", 3);
}

// A marking by the word in the title field (1), cut short before its first step.
std::string MarkingJournal(const std::string& state) {
  std::string bytes = JournalStateLine(state);
  bytes += "OPERATION MARK-BY-WORD\r\nLAST 3\r\nFIELDS 1\r\nWORD Mond\r\nEND\r\n";
  return bytes;
}

std::vector<int> MoonMarks() {
  std::vector<int> marks;
  for (int k = 0; k <= 3; ++k) marks.push_back(ReadMark("K.BIB", k));
  return marks;
}

TEST(JournalTest, AJournalWrittenByHandIsCompletedOnceAtTheNextLock) {
  TempDir dir;
  MakeMoonCatalogue();
  dir.WriteFile("K.JNL", MarkingJournal("BUKIVA-JOURNAL 1 FROM 0 0"));
  // A shared lock, as for reading, is enough to finish the write.
  EXPECT_TRUE(CatalogueLock::Acquire("K.BIB", LockKind::Shared).CompletedInterruptedWrite());
  // Cards 1 and 3 gain their marks, Mondnacht because it begins with the word; card 0 keeps the
  // mark it had.
  EXPECT_EQ(MoonMarks(), (std::vector<int>{1, 1, 0, 1}));
  EXPECT_FALSE(FileExists("K.JNL"));
  EXPECT_FALSE(CatalogueLock::Acquire("K.BIB", LockKind::Shared).CompletedInterruptedWrite());
}

TEST(JournalTest, AJournalThatNeverGotItsStateIsDroppedAndChangesNothing) {
  TempDir dir;
  MakeMoonCatalogue();
  // Zeros stand where the state line would be, while the operation behind it is complete: without
  // a state it must not be carried out.
  dir.WriteFile("K.JNL", std::string(128, '\0') + MarkingJournal("").substr(128));
  EXPECT_FALSE(CatalogueLock::Acquire("K.BIB", LockKind::Exclusive).CompletedInterruptedWrite());
  EXPECT_EQ(MoonMarks(), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_FALSE(FileExists("K.JNL"));
}

TEST(JournalTest, TheJournalOfAProgramAtWorkIsLeftAlone) {
  TempDir dir;
  MakeMoonCatalogue();
  dir.WriteFile("K.JNL", MarkingJournal("BUKIVA-JOURNAL 1 FROM 0 0"));
  const int fd = ::open("K.JNL", O_RDWR | O_CLOEXEC);
  // Zero start and length cover the whole file. An F_OFD_SETLK lock belongs to the open file
  // description and not to the process, so it conflicts with another open in this same process,
  // and the test can play the second program.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  EXPECT_FALSE(CatalogueLock::Acquire("K.BIB", LockKind::Exclusive).CompletedInterruptedWrite());
  EXPECT_EQ(MoonMarks(), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_TRUE(FileExists("K.JNL"));
  ::close(fd);
}

TEST(JournalTest, IntentKeepsEveryByteOfItsValues) {
  // Bytes above 127, a line end, and a literal %20, which must come back as three characters and
  // not as a blank.
  const std::string word = "Gr\x81n %20 \r\nzwei W\xE1rter";
  JournalIntent intent("MARK-BY-WORD");
  intent.Add("WORD", word).Add("LAST", -1).Add("LEER", "");
  const std::string text = intent.Format();
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  // Only printable ASCII and line ends may appear, so the two high bytes have to be written in
  // another way.
  for (const char c : text)
    EXPECT_TRUE(c == '\r' || c == '\n' || (c > ' ' && c <= '~') || c == ' ');
  const std::optional<JournalIntent> read = JournalIntent::Parse(text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->operation(), "MARK-BY-WORD");
  EXPECT_EQ(read->Bytes("WORD"), word);
  EXPECT_EQ(read->Number("LAST"), -1);
  EXPECT_EQ(read->Bytes("LEER"), "");
  // The last five bytes are END and CR LF; without them the text counts as cut short although its
  // values are whole.
  EXPECT_FALSE(JournalIntent::Parse(text.substr(0, text.size() - 5)).has_value()) << "no END";
}

TEST(JournalTest, ADirectoryThatTakesNoNewFileStillTakesTheWrites) {
  TempDir dir;
  MakeMoonCatalogue();
  // Everyone may read and write the files, so only the directory can stand in the way.
  for (const char* name : {"K.BIB", "K.MAR", "K.TAG"}) {
    std::filesystem::permissions(
        name, std::filesystem::perms::all & ~std::filesystem::perms::owner_exec &
                  ~std::filesystem::perms::group_exec & ~std::filesystem::perms::others_exec);
  }
  // Permission bits do not hold back root, so its rights must be given up before the writes are
  // tried.
  const test::UnprivilegedWhenRoot unprivileged(dir.Path());
  if (!unprivileged.ok()) GTEST_SKIP() << "root could not give up its rights";
  // Mode 0555 allows opening files there but not creating or removing any, so K.JNL cannot be
  // made.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  DeleteCardRecord("K.BIB", 0, 3);
  // The delete left three cards, 0 to 2, so the new one gets index 3.
  EXPECT_EQ(AppendCardRecord("K.BIB", CardRecord{}), 3);
  ::chmod(dir.Path().c_str(), 0755);
  EXPECT_EQ(ReadCard("K.BIB", 0).fields[kTitle], "Mond");
  EXPECT_EQ(ReadCard("K.BIB", 3), CardRecord{});
  EXPECT_EQ(ReadLastIndex("K.BIB"), 3);
  EXPECT_FALSE(FileExists("K.JNL"));
}

TEST(HiddenFileTest, LeftoversOfKilledRunsGoClaimedOnesStay) {
  TempDir dir;
  MakeMoonCatalogue();
  // Six letters or digits follow the prefix here; zu-lang has seven characters and is not taken
  // for a leftover.
  dir.WriteFile(".bukiva-new-Ab12Cd", "von einem getöteten Lauf");
  dir.WriteFile(".bukiva-new-zu-lang", "kein Name dieser Art");
  FileClaim claim;
  std::string claimed;
  ASSERT_TRUE(CreateHiddenFile("K.BIB", claim, claimed).has_value());
  (void)CatalogueLock::Acquire("K.BIB", LockKind::Exclusive);
  EXPECT_FALSE(std::filesystem::exists(".bukiva-new-Ab12Cd"));
  EXPECT_TRUE(std::filesystem::exists(".bukiva-new-zu-lang"));
  EXPECT_TRUE(std::filesystem::exists(claimed));
  // The same file goes once its claim is released: the claim had kept it, not its name.
  claim.Release();
  (void)CatalogueLock::Acquire("K.BIB", LockKind::Exclusive);
  EXPECT_FALSE(std::filesystem::exists(claimed));
}

}  // namespace
}  // namespace bukiva
