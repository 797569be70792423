// A spooler run that hangs, given up from the wait: the write that cannot go on and the end
// that never comes both return ECANCELED, and nothing of the spooler's process group is left.
#include "printing/spool_process.hh"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/support/process_group.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva::test {
namespace {

// Gives up at the given question, counted once the spooler has noted its pid.
class GiveUpAt : public SpoolerWait {
 public:
  explicit GiveUpAt(int question) : question_(question) {}
  bool KeepWaiting() override {
    std::error_code missing;
    if (std::filesystem::file_size("PID", missing) == 0 || missing) return true;
    return ++asked_ < question_;
  }
  int asked() const { return asked_; }

 private:
  int question_;
  int asked_ = 0;
};

// The spooler: a shell with a child of its own, neither reading its input; the shell's pid
// (its group) goes to the file PID.
const std::vector<std::string> kHangingSpooler = {"sh", "-c", "echo $$ > PID; sleep 100 & wait"};

TEST(SpoolProcess, HangingSpoolerIsGivenUpWhileWriting) {
  TempDir dir;
  SpoolProcess spooler;
  ASSERT_EQ(spooler.Start(kHangingSpooler), 0);
  GiveUpAt wait(2);
  // Far more than a pipe holds.
  EXPECT_EQ(spooler.Write(std::string(4 << 20, 'x'), &wait), ECANCELED);
  EXPECT_EQ(wait.asked(), 2);
  EXPECT_FALSE(spooler.Running());
  const pid_t leader = std::stoi(dir.ReadFile("PID"));
  EXPECT_TRUE(ProcessGroupGone(leader)) << "the spooler's child outlived it";
}

TEST(SpoolProcess, HangingSpoolerIsGivenUpAtItsEnd) {
  TempDir dir;
  SpoolProcess spooler;
  ASSERT_EQ(spooler.Start(kHangingSpooler), 0);
  GiveUpAt wait(3);
  EXPECT_EQ(spooler.Write("a line\n", &wait), 0);
  EXPECT_EQ(wait.asked(), 0);  // taken at once
  EXPECT_EQ(spooler.Finish(&wait), ECANCELED);
  EXPECT_EQ(wait.asked(), 3);
  EXPECT_FALSE(spooler.Running());
  const pid_t leader = std::stoi(dir.ReadFile("PID"));
  EXPECT_TRUE(ProcessGroupGone(leader)) << "the spooler's child outlived it";
}

TEST(SpoolProcess, SpoolerThatEndsGivesItsStatus) {
  for (const auto& [words, result] :
       {std::pair<std::vector<std::string>, int>{{"cat"}, 0}, {{"false"}, EIO}}) {
    SpoolProcess spooler;
    ASSERT_EQ(spooler.Start(words), 0);
    GiveUpAt wait(1000000);  // never
    // A spooler that ends at once may be gone before the write: its pipe then has no reader.
    const int written = spooler.Write("text\n", &wait);
    EXPECT_TRUE(written == 0 || (result != 0 && written == EPIPE)) << words[0] << ": " << written;
    EXPECT_EQ(spooler.Finish(&wait), result) << words[0];
    EXPECT_FALSE(spooler.Running());
  }
}

}  // namespace
}  // namespace bukiva::test
