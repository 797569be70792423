// Writes cut short. Each long write runs in a child on a catalogue of 3,000 cards, with journal
// steps small enough that it takes many of them (a delete about 30, a marking about 50), and is
// killed (SIGKILL) before every call that
// changes a file, at calls spread over the run, and at moments of the clock that may fall inside
// a write; then the catalogue is locked as every command opens it. It must then be exactly as
// before or exactly as after, count, cards and marks, with no journal and, after the next
// exclusive lock, no hidden file left. SIGTERM and SIGINT during a write let it end first: the
// catalogue is as after, and the program dies of the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "files/card_appender.hh"
#include "files/card_operations.hh"
#include "files/catalogue_file_set.hh"
#include "files/catalogue_files.hh"
#include "files/catalogue_lock.hh"
#include "files/word_match.hh"
#include "tests/support/catalogue_state.hh"
#include "tests/support/syscall_killer.hh"

namespace bukiva {
namespace {

namespace fs = std::filesystem;

constexpr int kCards = 3000;
constexpr int kStep = 8 << 10;         // journal step of the marking writes: 64 marks
constexpr int kShiftStep = 128 << 10;  // of the delete: 113 cards, 1024 marks
constexpr int kRandomKills = 8;

void PutContent(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct WriteCase {
  const char* name;
  std::function<void()> write;
  const char* opened;  // the card file the next program locks
  bool changes_cards;  // whether the card files must be laid out afresh after a run
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

void AppendMany() {
  CardAppender appender("K.BIB", kCards - 1, /*dry_run=*/false);
  for (int i = 0; i < 2000; ++i) {
    CardRecord card;
    card.fields[kTitle] = "Neu " + std::to_string(i);
    appender.Add(card, i % 2 == 0);
  }
  appender.Commit();
}

class InterruptedWriteTest : public ::testing::TestWithParam<WriteCase> {
 protected:
  static void SetUpTestSuite() {
    for (int i = 0; i < kCards; ++i) {
      CardRecord card;
      card.fields[kTitle] = (i % 7 == 0 ? "Roman " : "Band ") + std::to_string(i);
      card.fields[kAuthor] = "Autor " + std::to_string(i % 100);
      std::string slot(kSlotBytes, '\0');
      EncodeCard(card, reinterpret_cast<uint8_t*>(slot.data()));
      cards_ += slot;
      std::string record(kMarkRecordBytes, '\0');
      record[0] = static_cast<char>(i % 5 == 0 ? 1 : (i % 11 == 0 ? 2 : 0));
      marks_ += record;
    }
  }
  static void TearDownTestSuite() {
    cards_.clear();
    marks_.clear();
  }
  void SetUp() override {
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "bukiva-interrupted-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
    LayOut(true);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(dir_, ignored);
  }

  void LayOut(bool cards_too) {
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (cards_too || entry.path().filename() != "K.BIB") fs::remove_all(entry.path());
    }
    if (cards_too) PutContent(dir_ / "K.BIB", cards_);
    PutContent(dir_ / "K.MAR", marks_);
    PutContent(dir_ / "K.TAG", std::to_string(kCards - 1) + "\r\n");
    PutContent(dir_ / "ALT.BIB", cards_.substr(0, 3 * kSlotBytes));
    PutContent(dir_ / "ALT.MAR", marks_.substr(0, 3 * kMarkRecordBytes));
    PutContent(dir_ / "ALT.TAG", "2\r\n");
  }

  // What a reader sees: per catalogue the files there, the count, and the cards and mark words
  // up to it.
  std::string State() const {
    return test::CatalogueState(dir_, {"K", "ALT", "NEU"});
  }

  std::string LeftOver() const {
    std::string names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name[0] == '.' || name.ends_with(".JNL")) names += name + " ";
    }
    return names;
  }

  // Opens the catalogue as a listing would, then as a write would; says whether the first
  // completed a write.
  bool OpenAsACommandWould(const char* card_file) {
    bool completed =
        CatalogueLock::Acquire(card_file, LockKind::Shared).CompletedInterruptedWrite();
    completed =
        CatalogueLock::Acquire(card_file, LockKind::Exclusive).CompletedInterruptedWrite() ||
        completed;
    return completed;
  }

  void ExpectBeforeOrAfter(const std::string& at, const std::string& before,
                           const std::string& after) {
    const std::string state = State();
    ASSERT_TRUE(state == before || state == after) << "neither before nor after: " << at;
    ASSERT_EQ(LeftOver(), "") << at;
  }

  fs::path dir_, previous_;
  static std::string cards_, marks_;
};

std::string InterruptedWriteTest::cards_;
std::string InterruptedWriteTest::marks_;

TEST_P(InterruptedWriteTest, KilledAnywhereTheNextOpenLeavesBeforeOrAfter) {
  const WriteCase& c = GetParam();
  const std::string before = State();
  const auto started = std::chrono::steady_clock::now();
  const test::ChildRun probe = test::RunTracedChild([] {}, c.write);
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(probe.traced);
  ASSERT_EQ(probe.exit_code, 0);
  const std::string after = State();
  ASSERT_NE(before, after);
  ASSERT_EQ(LeftOver(), "");

  const std::vector<size_t> points = test::KillPoints(probe.syscalls, 40);
  for (size_t point : points) {
    LayOut(c.changes_cards);
    const test::ChildRun run = test::RunTracedChild([] {}, c.write, point);
    // A run may make a few calls fewer than the probe (the sanitizers' allocator makes calls of
    // its own); one that ended before the point must have completed the write.
    if (!run.killed) {
      EXPECT_EQ(run.exit_code, 0) << "not killed at call " << point;
    }
    OpenAsACommandWould(c.opened);
    ExpectBeforeOrAfter(
        "killed at call " + std::to_string(point) + " of " + std::to_string(probe.syscalls.size()),
        before, after);
  }
  // A kill by the clock may fall inside a write of many pages and cut it short.
  std::mt19937 random(11);
  for (int i = 0; i < kRandomKills; ++i) {
    LayOut(c.changes_cards);
    const auto delay = std::chrono::nanoseconds(random() % std::max<int64_t>(1, took.count()));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      c.write();
      _exit(0);
    }
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    OpenAsACommandWould(c.opened);
    ExpectBeforeOrAfter("killed after " + std::to_string(delay.count()) + " ns", before, after);
  }
}

TEST_P(InterruptedWriteTest, SignalsToEndWaitForTheWrite) {
  const WriteCase& c = GetParam();
  const test::ChildRun probe = test::RunTracedChild([] {}, c.write);
  ASSERT_TRUE(probe.traced);
  const std::string after = State();
  for (const int signal_number : {SIGTERM, SIGINT}) {
    LayOut(c.changes_cards);
    // Past the start, when the journal is written.
    const size_t at = probe.syscalls.size() * 3 / 4;
    // Tests run in the background inherit SIGINT ignored; the write is tested as it runs from a
    // terminal, where the signal ends the program.
    const auto default_action = [signal_number] { signal(signal_number, SIG_DFL); };
    const test::ChildRun run = test::RunTracedChild(default_action, c.write, std::nullopt,
                                                    std::nullopt, test::SignalAt{at, signal_number});
    EXPECT_EQ(run.end_signal, signal_number) << "the program did not end as the signal asks";
    EXPECT_EQ(State(), after) << "signal " << signal_number;
    EXPECT_EQ(LeftOver(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, InterruptedWriteTest,
    ::testing::Values(
        WriteCase{"DeleteFirstCard", [] { DeleteCardRecord("K.BIB", 0, kCards - 1, kShiftStep); },
                  "K.BIB", true},
        WriteCase{"MarkByWord",
                  [] {
                    MarkCardsWithWord("K.BIB", MarkFields(MarkField::kTitle), "Roman", kCards - 1,
                                      kStep);
                  },
                  "K.BIB", false},
        WriteCase{"UnmarkAll", [] { UnmarkAllRecords("K.BIB", kStep); }, "K.BIB", false},
        WriteCase{"Import", AppendMany, "K.BIB", true},
        WriteCase{"NewCard", [] { AppendCardRecord("K.BIB", CardRecord{}); }, "K.BIB", true},
        WriteCase{"Duplicate", [] { DuplicateCardRecord("K.BIB", 7); }, "K.BIB", true},
        WriteCase{"ExportOverExisting", [] { ExportMarkedCards("K.BIB", "ALT.BIB"); }, "ALT.BIB",
                  false},
        WriteCase{"Rename",
                  [] {
                    RenameCatalogueFiles("K.BIB", {"NEU.BIB", "NEU.MAR", "NEU.TAG"});
                  },
                  "K.BIB", true}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

}  // namespace
}  // namespace bukiva
