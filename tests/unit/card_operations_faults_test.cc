// The order of writes of the multi-file operations, checked against failed writes: each
// operation runs in a child with one write, truncate, rename or fsync after another failing with
// "no space" or an I/O error, on a catalogue large enough that cards and marks move in several
// blocks. The catalogues must be left exactly as before or exactly as after, with no file left
// over.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "files/card_appender.hh"
#include "files/card_operations.hh"
#include "files/catalogue_file_set.hh"
#include "files/catalogue_files.hh"
#include "files/word_match.hh"
#include "tests/support/catalogue_state.hh"
#include "tests/support/syscall_killer.hh"

namespace bukiva {
namespace {

namespace fs = std::filesystem;

constexpr int kCards = 1000;  // card slots move in two blocks

struct FaultCase {
  const char* name;
  std::function<void()> operation;
  // A failure after the change is complete (tidying up beyond the count) is no failure of it.
  bool after_is_success = false;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class CardOperationFaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "bukiva-faults-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
    for (int i = 0; i < kCards; ++i) {
      CardRecord card;
      card.fields[kTitle] = (i % 7 == 0 ? "Roman " : "Band ") + std::to_string(i);
      std::string slot(kSlotBytes, '\0');
      EncodeCard(card, reinterpret_cast<uint8_t*>(slot.data()));
      cards_ += slot;
      std::string record(kMarkRecordBytes, '\0');
      record[0] = static_cast<char>(i % 5 == 0 ? 1 : (i % 11 == 0 ? 2 : 0));
      marks_ += record;
    }
  }
  void TearDown() override {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(dir_, ignored);
  }

  void LayOut() {
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    std::ofstream(dir_ / "K.BIB", std::ios::binary) << cards_;
    std::ofstream(dir_ / "K.MAR", std::ios::binary) << marks_;
    std::ofstream(dir_ / "K.TAG", std::ios::binary) << kCards - 1 << "\r\n";
    std::ofstream(dir_ / "ALT.BIB", std::ios::binary) << cards_.substr(0, 3 * kSlotBytes);
    std::ofstream(dir_ / "ALT.MAR", std::ios::binary) << marks_.substr(0, 3 * kMarkRecordBytes);
    std::ofstream(dir_ / "ALT.TAG", std::ios::binary) << "2\r\n";
    std::ofstream(dir_ / "LEER.TAG", std::ios::binary) << "-1\r\n";  // a new catalogue
    // A count file with a second name is written in place, not replaced.
    std::ofstream(dir_ / "H.BIB", std::ios::binary) << cards_.substr(0, 12 * kSlotBytes);
    std::ofstream(dir_ / "H.MAR", std::ios::binary) << marks_.substr(0, 12 * kMarkRecordBytes);
    std::ofstream(dir_ / "H.TAG", std::ios::binary) << "11\r\n";
    fs::create_hard_link(dir_ / "H.TAG", dir_ / "H-LINK.TAG");
  }

  // What a reader sees: per catalogue the files there, the count, and the cards and mark words
  // up to it; and every other file in the directory.
  std::string State() const {
    std::string state = test::CatalogueState(dir_, {"K", "ALT", "NEU", "LEER", "H"});
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name[0] == '.' || name.ends_with(".JNL")) state += "|left over: " + name;
    }
    return state;
  }

  fs::path dir_, previous_;
  std::string cards_, marks_;
};

TEST_P(CardOperationFaultTest, AnyFailedCallLeavesBeforeOrAfter) {
  const FaultCase& c = GetParam();
  LayOut();
  const std::string before = State();
  const test::ChildRun probe = test::RunTracedChild([] {}, c.operation);
  ASSERT_TRUE(probe.traced);
  ASSERT_EQ(probe.exit_code, 0);
  const std::string after = State();
  ASSERT_NE(before, after);
  const std::vector<size_t> points = test::FaultPoints(probe.syscalls);
  EXPECT_GE(points.size(), 1u);
  for (const int error : {ENOSPC, EIO}) {
    for (size_t point : points) {
      LayOut();
      const test::ChildRun run =
          test::RunTracedChild([] {}, c.operation, std::nullopt, test::SyscallFault{point, error});
      const std::string state = State();
      const std::string at = std::string(error == ENOSPC ? "ENOSPC" : "EIO") + " at write " +
                             std::to_string(point) + " of " + std::to_string(points.size());
      ASSERT_TRUE(run.failed) << "no call made to fail: " << at;
      ASSERT_TRUE(state == before || state == after) << "neither before nor after: " << at;
      if (state == before) {
        ASSERT_NE(run.exit_code, 0) << "a failure reported as success: " << at;
      } else if (c.after_is_success) {
        ASSERT_EQ(run.exit_code, 0) << "a change made reported as a failure: " << at;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, CardOperationFaultTest,
    ::testing::Values(
        FaultCase{"DeleteFirstCards", [] { DeleteCardRecord("K.BIB", 2, kCards - 1); }, true},
        FaultCase{"DeleteLastCard", [] { DeleteCardRecord("K.BIB", kCards - 1, kCards - 1); },
                  true},
        FaultCase{"DeleteWithLinkedCountFile", [] { DeleteCardRecord("H.BIB", 0, 11); }},
        FaultCase{"Duplicate", [] { DuplicateCardRecord("K.BIB", 100); }},
        FaultCase{"Append", [] { AppendCardRecord("K.BIB", CardRecord{}); }},
        FaultCase{"FirstCard", [] { AppendCardRecord("LEER.BIB", CardRecord{}); }},
        FaultCase{"AppendManyToNewCatalogue",
                  [] {
                    CardAppender appender("LEER.BIB", -1, /*dry_run=*/false);
                    for (int i = 0; i < kCards; ++i) appender.Add(CardRecord{}, i % 2 == 0);
                    appender.Commit();
                  }},
        FaultCase{"AppendManyToExisting",
                  [] {
                    CardAppender appender("ALT.BIB", 2, /*dry_run=*/false);
                    for (int i = 0; i < kCards; ++i) appender.Add(CardRecord{}, i % 2 == 0);
                    appender.Commit();
                  }},
        FaultCase{"UnmarkAll", [] { UnmarkAllRecords("K.BIB"); }},
        FaultCase{"MarkByWord",
                  [] { MarkCardsWithWord("K.BIB", MarkFields(MarkField::kTitle), "Roman", kCards - 1); }},
        FaultCase{"ExportOverExisting", [] { ExportMarkedCards("K.BIB", "ALT.BIB"); }},
        FaultCase{"ExportToNewName", [] { ExportMarkedCards("K.BIB", "NEU.BIB"); }},
        FaultCase{"Rename",
                  [] { RenameCatalogueFiles("K.BIB", {"NEU.BIB", "NEU.MAR", "NEU.TAG"}); }},
        FaultCase{"DeleteCatalogue", [] { DeleteCatalogueFiles("ALT.BIB"); }}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace
}  // namespace bukiva
