// Two programs adding cards to one catalogue at the same moment, as two real processes: under
// the catalogue lock every card is kept, each once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "files/catalogue_files.hh"
#include "files/catalogue_lock.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva {
namespace {

constexpr int kWriters = 2;
constexpr int kCardsEach = 150;

CardRecord Numbered(int writer, int i) {
  CardRecord card;
  card.fields[kAuthor] = "W" + std::to_string(writer) + "-" + std::to_string(i);
  card.fields[kTitle] = "T";
  return card;
}

// The child's whole life: append its cards, each under its own lock, as NewCard does.
[[noreturn]] void AppendAsWriter(int writer) {
  try {
    for (int i = 0; i < kCardsEach; ++i) {
      const CatalogueLock lock = CatalogueLock::Acquire("K.BIB", LockKind::Exclusive);
      AppendCardRecord("K.BIB", Numbered(writer, i));
    }
  } catch (...) {
    _exit(2);
  }
  _exit(0);
}

TEST(ConcurrentAppendTest, TwoProcessesAppendingAtOnceKeepEveryCard) {
  test::TempDir dir;
  WriteLastIndex("K.BIB", -1);
  AppendCardRecord("K.BIB", Numbered(9, 0));  // the card file exists, so it can be locked
  pid_t children[kWriters];
  for (int w = 0; w < kWriters; ++w) {
    children[w] = fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) AppendAsWriter(w);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const int32_t last = ReadLastIndex("K.BIB");
  ASSERT_EQ(last, kWriters * kCardsEach);
  std::set<std::string> authors;
  for (int32_t k = 1; k <= last; ++k) authors.insert(ReadCard("K.BIB", k).fields[kAuthor]);
  EXPECT_EQ(authors.size(), size_t{kWriters * kCardsEach});
  for (int w = 0; w < kWriters; ++w) {
    EXPECT_TRUE(authors.contains(Numbered(w, 0).fields[kAuthor]));
    EXPECT_TRUE(authors.contains(Numbered(w, kCardsEach - 1).fields[kAuthor]));
  }
  for (int32_t k = 0; k <= last; ++k) EXPECT_EQ(ReadMark("K.BIB", k), 0);
}

}  // namespace
}  // namespace bukiva
