#include "files/catalogue_lock.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/temp_dir.hh"

namespace bukiva {
namespace {

using test::TempDir;

// Locks on open file descriptions conflict between two descriptions of one process too, so one
// test process plays both programs.
struct ConflictCase {
  const char* name;
  LockKind held;
  LockKind wanted;
  bool granted;
};

class CatalogueLockConflict : public testing::TestWithParam<ConflictCase> {};

TEST_P(CatalogueLockConflict, SecondLockIsGrantedOnlyWhenBothAreShared) {
  const ConflictCase& c = GetParam();
  TempDir dir;
  dir.WriteFile("K.BIB", std::string(1152, ' '));
  CatalogueLock first = CatalogueLock::Acquire("K.BIB", c.held);
  ASSERT_TRUE(first.Held());
  int reports = 0;
  CatalogueLock second = CatalogueLock::Acquire("k.bib", c.wanted, [&](bool first_report) {
    EXPECT_EQ(first_report, reports == 0);
    return ++reports < 2;  // give up at the second report
  });
  EXPECT_EQ(second.Acquired(), c.granted);
  EXPECT_EQ(second.Held(), c.granted);
  EXPECT_EQ(reports, c.granted ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CatalogueLockConflict,
    testing::Values(ConflictCase{"SharedShared", LockKind::Shared, LockKind::Shared, true},
                    ConflictCase{"SharedExclusive", LockKind::Shared, LockKind::Exclusive, false},
                    ConflictCase{"ExclusiveShared", LockKind::Exclusive, LockKind::Shared, false},
                    ConflictCase{"ExclusiveExclusive", LockKind::Exclusive, LockKind::Exclusive,
                                 false}),
    [](const testing::TestParamInfo<ConflictCase>& info) { return info.param.name; });

// Every file operation opens and closes the card file again; a classic POSIX lock would be lost
// at the first close, an open-file-description lock is not.
TEST(CatalogueLockTest, OtherOpensAndClosesOfTheFileKeepTheLock) {
  TempDir dir;
  dir.WriteFile("K.BIB", "");
  CatalogueLock held = CatalogueLock::Acquire("K.BIB", LockKind::Exclusive);
  const int fd = ::open("K.BIB", O_RDWR);
  ASSERT_GE(fd, 0);
  ::close(fd);
  CatalogueLock other =
      CatalogueLock::Acquire("K.BIB", LockKind::Exclusive, [](bool) { return false; });
  EXPECT_FALSE(other.Acquired());
  held.Release();
  CatalogueLock after = CatalogueLock::Acquire("K.BIB", LockKind::Exclusive, [](bool) {
    return false;
  });
  EXPECT_TRUE(after.Acquired());
}

TEST(CatalogueLockTest, BlockingWaitEndsWhenTheOtherLockIsReleased) {
  TempDir dir;
  dir.WriteFile("K.BIB", "");
  CatalogueLock held = CatalogueLock::Acquire("K.BIB", LockKind::Exclusive);
  std::thread releaser([&held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    held.Release();
  });
  CatalogueLock waited = CatalogueLock::Acquire("K.BIB", LockKind::Shared);
  releaser.join();
  EXPECT_TRUE(waited.Held());
}

TEST(CatalogueLockTest, CatalogueWithoutCardFileIsNotLockedAndNotRefused) {
  TempDir dir;
  CatalogueLock lock = CatalogueLock::Acquire("NEU.BIB", LockKind::Exclusive, [](bool) {
    return false;
  });
  EXPECT_TRUE(lock.Acquired());
  EXPECT_FALSE(lock.Held());
}

// What stands under the name is not a card file: no lock, no hang on a FIFO, and a name in
// another letter case still finds the file.
TEST(CatalogueLockTest, OnlyARegularFileIsLocked) {
  TempDir dir;
  ASSERT_EQ(::mkfifo("F.BIB", 0600), 0);
  ASSERT_EQ(::mkdir("D.BIB", 0700), 0);
  dir.WriteFile("K.BIB", "");
  for (LockKind kind : {LockKind::Shared, LockKind::Exclusive}) {
    EXPECT_FALSE(CatalogueLock::Acquire("F.BIB", kind).Held());
    EXPECT_FALSE(CatalogueLock::Acquire("D.BIB", kind).Held());
    EXPECT_TRUE(CatalogueLock::Acquire("k.bib", kind).Held());
  }
}

}  // namespace
}  // namespace bukiva
