// Crash safety: each card command runs on a catalogue of a few thousand cards and is killed
// (SIGKILL) before one system call after another. Whatever point the kill hits, the count file
// must read, every card up to the last index must read in full (and its mark record), and no
// card may be gone except the one being deleted.
// Failed writes: each command that writes more than one file runs again with one write,
// truncate, rename or fsync after another failing with "no space" or an I/O error. The
// catalogues must then be exactly as before (and the failure reported) or exactly as after.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "commands/app.hh"
#include "files/catalogue_files.hh"
#include "files/profile.hh"
#include "app/program.hh"
#include "text/cp437.hh"
#include "screen/memory_terminal.hh"
#include "tests/support/syscall_killer.hh"

namespace bukiva::test {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kCards = 2000;
constexpr int32_t kOldTargetCards = 40;  // an export target that is overwritten
constexpr size_t kKillsPerOperation = 45;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Slot(const CardRecord& card) {
  std::string slot(kSlotBytes, '\0');
  EncodeCard(card, reinterpret_cast<uint8_t*>(slot.data()));
  return slot;
}

std::string MarkRecord(int word) {
  std::string record(kMarkRecordBytes, '\0');
  record[0] = static_cast<char>(word);
  return record;
}

CardRecord NumberedCard(const std::string& prefix, int i) {
  CardRecord card;
  char text[64];
  std::snprintf(text, sizeof text, "%s %05d", prefix.c_str(), i);
  card.fields[kAuthor] = std::string("Autor ") + text;
  card.fields[kTitle] = std::string("Titel ") + text;
  card.fields[kSubtitle] = std::string(40, static_cast<char>('a' + i % 26));
  card.fields[kIsbn] = text;
  card.fields[kRemark2] = std::string("Bemerkung ") + text;
  return card;
}

// The three files of a catalogue as bytes.
struct CatalogueBytes {
  std::string bib, tag, mar;
};

CatalogueBytes MakeCatalogueBytes(const std::string& prefix, int cards) {
  CatalogueBytes c;
  for (int i = 0; i < cards; ++i) {
    c.bib += Slot(NumberedCard(prefix, i));
    c.mar += MarkRecord(i % 3 == 0 ? 1 : 0);
  }
  c.tag = std::to_string(cards - 1) + "\r\n";
  return c;
}

// What a catalogue's files say after a kill.
struct Observed {
  bool count_reads = false;
  int32_t last_index = -2;
  std::vector<std::string> slots;  // 0 .. last index, each read in full
  std::vector<int> marks;          // 0 .. last index
  std::string problem;             // empty when everything up to the count reads
};

Observed Observe(const fs::path& dir, const std::string& base) {
  Observed o;
  try {
    o.last_index = ReadLastIndex((dir / (base + ".BIB")).string());
    o.count_reads = true;
  } catch (const std::exception& e) {
    o.problem = std::string("count file does not read: ") + e.what();
    return o;
  }
  const std::string bib = ReadAll(dir / (base + ".BIB"));
  const std::string mar = ReadAll(dir / (base + ".MAR"));
  for (int64_t k = 0; k <= o.last_index; ++k) {
    if (bib.size() < static_cast<size_t>(k + 1) * kSlotBytes) {
      o.problem = "card " + std::to_string(k) + " is not in the card file";
      return o;
    }
    if (mar.size() < static_cast<size_t>(k + 1) * kMarkRecordBytes) {
      o.problem = "mark record " + std::to_string(k) + " is not in the mark file";
      return o;
    }
    o.slots.push_back(bib.substr(k * kSlotBytes, kSlotBytes));
    o.marks.push_back(static_cast<unsigned char>(mar[k * kMarkRecordBytes]));
  }
  return o;
}

class CrashSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Memory-backed where there is one: a few hundred catalogue copies must stay cheap.
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "bukiva-crash-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
    source_ = MakeCatalogueBytes("K", kCards);
    old_target_ = MakeCatalogueBytes("Alt", kOldTargetCards);
    for (int i = 0; i < kCards; ++i)
      original_index_[source_.bib.substr(i * kSlotBytes, kSlotBytes)] = i;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(dir_, ignored);
  }

  void LayOut(int current_card) {
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    WriteAll(dir_ / "K.BIB", source_.bib);
    WriteAll(dir_ / "K.TAG", source_.tag);
    WriteAll(dir_ / "K.MAR", source_.mar);
    WriteAll(dir_ / "AUSWAHL.BIB", old_target_.bib);
    WriteAll(dir_ / "AUSWAHL.TAG", old_target_.tag);
    WriteAll(dir_ / "AUSWAHL.MAR", old_target_.mar);
    CatalogueSession session;
    session.catalogue_name = "K.BIB";
    session.current_card = current_card;
    WriteAll(dir_ / "BUKIVA.PRO", FormatProfile(session));
  }

  using Script = std::function<void(MemoryTerminal&)>;
  // at: where the run stopped; finished: it ran to its end.
  using Verify = std::function<void(const std::string& at, bool finished)>;

  // Lays the catalogues out afresh and runs the command in a traced child, killed before system
  // call kill_at or with one call failing as fault says.
  ChildRun RunCommand(int current_card, const std::string& code, const Script& script,
                      std::optional<size_t> kill_at, std::optional<SyscallFault> fault) {
    LayOut(current_card);
    MemoryTerminal terminal;
    std::optional<App> app;
    return RunTracedChild(
        [&] {
          app.emplace(terminal, kColourMode);
          StartUp(*app);
          script(terminal);
        },
        [&] { Dispatch(*app, code); }, kill_at, fault);
  }

  // Probes the command once, then kills it at every point; verify runs after each run.
  // Returns the number of kills.
  int KillThroughout(int current_card, const std::string& code, const Script& script,
                     const Verify& verify) {
    auto run = [&](std::optional<size_t> kill_at) {
      return RunCommand(current_card, code, script, kill_at, std::nullopt);
    };
    const ChildRun probe = run(std::nullopt);
    if (!probe.traced) {
      ADD_FAILURE() << "the child could not be traced";
      return 0;
    }
    EXPECT_EQ(probe.exit_code, 0) << code << " did not run to its end";
    verify("the end", true);
    int kills = 0;
    for (size_t point : KillPoints(probe.syscalls, kKillsPerOperation)) {
      const ChildRun killed = run(point);
      kills += killed.killed ? 1 : 0;
      verify("a kill before system call " + std::to_string(point) + " of " +
                 std::to_string(probe.syscalls.size()),
             !killed.killed);
      if (HasFailure()) break;  // one broken state says enough
    }
    std::printf("[  crash   ] %s: %d kills, every state checked\n", code.c_str(), kills);
    EXPECT_GE(kills, 10) << "too few kill points for " << code;
    return kills;
  }

  // Everything a user can see of the catalogues in the directory: which files exist, the count,
  // the cards and mark words up to it; and any temporary file left behind.
  std::string VisibleState() const {
    std::string state;
    for (const std::string base : {"K", "AUSWAHL", "NEU"}) {
      state += "|" + base + ":";
      for (const char* ext : {"BIB", "TAG", "MAR"}) {
        state += fs::exists(dir_ / (base + "." + ext)) ? ext : "---";
      }
      if (!fs::exists(dir_ / (base + ".TAG"))) continue;
      const Observed o = Observe(dir_, base);
      state += " last " + std::to_string(o.last_index) + " " + o.problem + "\n";
      for (const std::string& slot : o.slots) state += slot;
      for (int mark : o.marks) state += static_cast<char>('0' + mark);
    }
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".bukiva-", 0) == 0) state += "|left behind: " + name;
    }
    return state;
  }

  // Probes the command once, then makes every call that can fail on a disk fail, once with each
  // error; after each run the catalogues must be as before or as after. Returns the runs.
  int FailThroughout(int current_card, const std::string& code, const Script& script) {
    auto run = [&](std::optional<SyscallFault> fault) {
      return RunCommand(current_card, code, script, std::nullopt, fault);
    };
    LayOut(current_card);
    const std::string before = VisibleState();
    const ChildRun probe = run(std::nullopt);
    if (!probe.traced) {
      ADD_FAILURE() << "the child could not be traced";
      return 0;
    }
    EXPECT_EQ(probe.exit_code, 0) << code << " did not run to its end";
    const std::string after = VisibleState();
    EXPECT_NE(before, after) << code << " changed nothing";
    int runs = 0;
    for (const int error : {ENOSPC, EIO}) {
      for (size_t point : FaultPoints(probe.syscalls)) {
        const ChildRun failed = run(SyscallFault{point, error});
        ++runs;
        const std::string state = VisibleState();
        const std::string at = std::string(error == ENOSPC ? "ENOSPC" : "EIO") + " at write " +
                               std::to_string(point) + " of " +
                               std::to_string(FaultPoints(probe.syscalls).size());
        EXPECT_TRUE(failed.failed) << code << ": no call made to fail, " << at;
        EXPECT_TRUE(state == before || state == after)
            << code << ": neither before nor after, " << at << ": "
            << state.substr(state.rfind('|') == std::string::npos ? 0 : state.rfind('|'), 200);
        if (state == before) {
          EXPECT_NE(failed.exit_code, 0) << code << ": a failure reported as success, " << at;
        }
        if (HasFailure()) return runs;
      }
    }
    std::printf("[  fault   ] %s: %d failed calls, each left before or after\n", code.c_str(),
                runs);
    return runs;
  }

  // Slots 0 .. n hold original cards in their order, each at least once, except `may_be_gone`;
  // slot n may instead be `extra` (an appended card).
  void ExpectCardsKept(const Observed& o, const std::string& at, int may_be_gone = -1,
                       const std::function<bool(const std::string&)>& extra = nullptr) {
    ASSERT_TRUE(o.problem.empty()) << "after " << at << ": " << o.problem;
    std::vector<bool> seen(kCards, false);
    int previous = -1;
    for (size_t k = 0; k < o.slots.size(); ++k) {
      if (k + 1 == o.slots.size() && k + 1 > kCards && extra && extra(o.slots[k])) continue;
      const auto found = original_index_.find(o.slots[k]);
      ASSERT_NE(found, original_index_.end())
          << "after " << at << ": card " << k << " is no card of the catalogue";
      ASSERT_GE(found->second, previous) << "after " << at << ": card " << k << " out of order";
      previous = found->second;
      seen[found->second] = true;
    }
    for (int i = 0; i < kCards; ++i) {
      if (i == may_be_gone) continue;
      ASSERT_TRUE(seen[i]) << "after " << at << ": card " << i << " lost";
    }
  }

  void ExpectUnchanged(const std::string& base, const CatalogueBytes& bytes,
                       const std::string& at) {
    EXPECT_EQ(ReadAll(dir_ / (base + ".BIB")), bytes.bib) << base << ".BIB after " << at;
    EXPECT_EQ(ReadAll(dir_ / (base + ".TAG")), bytes.tag) << base << ".TAG after " << at;
    EXPECT_EQ(ReadAll(dir_ / (base + ".MAR")), bytes.mar) << base << ".MAR after " << at;
  }

  std::string OriginalSlot(int i) const { return source_.bib.substr(i * kSlotBytes, kSlotBytes); }

  fs::path dir_, previous_;
  CatalogueBytes source_, old_target_;
  std::map<std::string, int> original_index_;
};

TEST_F(CrashSafetyTest, NewCard) {
  const auto is_new = [](const std::string& slot) {
    const CardRecord card = DecodeCard(reinterpret_cast<const uint8_t*>(slot.data()));
    return card.fields[kAuthor] == "Neu" && card.fields[kTitle] == "Neue Karte";
  };
  KillThroughout(
      5, "22", [](MemoryTerminal& t) { t.Text("Neu").Key(13).Text("Neue Karte").Key(27); },
      [&](const std::string& at, bool finished) {
        const Observed o = Observe(dir_, "K");
        ExpectCardsKept(o, at, -1, is_new);
        EXPECT_TRUE(o.last_index == kCards - 1 || o.last_index == kCards) << at;
        if (finished) {
          EXPECT_EQ(o.last_index, kCards);
        }
      });
}

TEST_F(CrashSafetyTest, DuplicateCard) {
  const auto is_copy = [&](const std::string& slot) { return slot == OriginalSlot(700); };
  KillThroughout(
      700, "24", [](MemoryTerminal&) {},
      [&](const std::string& at, bool finished) {
        const Observed o = Observe(dir_, "K");
        ExpectCardsKept(o, at, -1, is_copy);
        ASSERT_TRUE(o.last_index == kCards - 1 || o.last_index == kCards) << at;
        if (finished) {
          EXPECT_EQ(o.last_index, kCards);
        }
        if (o.last_index == kCards) {
          EXPECT_EQ(o.slots.back(), OriginalSlot(700)) << at;
          EXPECT_EQ(o.marks.back(), 0) << at;
        }
      });
}

TEST_F(CrashSafetyTest, DeleteCard) {
  KillThroughout(
      3, "23", [](MemoryTerminal& t) { t.Key('J'); },
      [&](const std::string& at, bool finished) {
        const Observed o = Observe(dir_, "K");
        ExpectCardsKept(o, at, /*may_be_gone=*/3);
        EXPECT_TRUE(o.last_index == kCards - 1 || o.last_index == kCards - 2) << at;
        if (finished) {
          EXPECT_EQ(o.last_index, kCards - 2);
        }
      });
}

TEST_F(CrashSafetyTest, UnmarkAll) {
  KillThroughout(
      0, "47", [](MemoryTerminal& t) { t.Key(13); },
      [&](const std::string& at, bool finished) {
        const Observed o = Observe(dir_, "K");
        ExpectCardsKept(o, at);
        EXPECT_EQ(ReadAll(dir_ / "K.BIB"), source_.bib) << at;
        ASSERT_EQ(o.last_index, kCards - 1) << at;
        for (int k = 0; k < kCards; ++k) {
          const int before = k % 3 == 0 ? 1 : 0;
          ASSERT_TRUE(o.marks[k] == 0 || o.marks[k] == before) << "mark " << k << " after " << at;
          if (finished) {
            ASSERT_EQ(o.marks[k], 0) << k;
          }
        }
      });
}

TEST_F(CrashSafetyTest, ExportOverAnExistingCatalogue) {
  std::string exported;
  int copied = 0;
  for (int i = 0; i < kCards; i += 3, ++copied) exported += OriginalSlot(i);
  KillThroughout(
      0, "410", [](MemoryTerminal& t) { t.Text("AUSWAHL").Key(13).Key('J'); },
      [&](const std::string& at, bool finished) {
        ExpectUnchanged("K", source_, at);
        const Observed o = Observe(dir_, "AUSWAHL");
        ASSERT_TRUE(o.problem.empty()) << "AUSWAHL after " << at << ": " << o.problem;
        if (finished) {
          EXPECT_EQ(o.last_index, copied - 1);
        }
        if (o.last_index == kOldTargetCards - 1) {
          ExpectUnchanged("AUSWAHL", old_target_, at);
        } else if (o.last_index != -1) {
          ASSERT_EQ(o.last_index, copied - 1) << at;
          EXPECT_EQ(ReadAll(dir_ / "AUSWAHL.BIB"), exported) << at;
          EXPECT_EQ(o.marks, std::vector<int>(copied, 1)) << at;
        }
      });
}

struct FaultCase {
  const char* name;
  const char* code;
  int current_card;
  std::function<void(MemoryTerminal&)> script;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class FailedWriteTest : public CrashSafetyTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FailedWriteTest, LeavesTheCataloguesAsBeforeOrAsAfter) {
  const FaultCase& c = GetParam();
  EXPECT_GE(FailThroughout(c.current_card, c.code, c.script), 2) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    MultiFileCommands, FailedWriteTest,
    ::testing::Values(
        FaultCase{"NewCard", "22", 5,
                  [](MemoryTerminal& t) { t.Text("Neu").Key(13).Text("Neue Karte").Key(27); }},
        FaultCase{"Duplicate", "24", 700, [](MemoryTerminal&) {}},
        FaultCase{"DeleteFirst", "23", 3, [](MemoryTerminal& t) { t.Key('J'); }},
        FaultCase{"DeleteLast", "23", kCards - 1, [](MemoryTerminal& t) { t.Key('J'); }},
        FaultCase{"UnmarkAll", "47", 0, [](MemoryTerminal& t) { t.Key(13); }},
        FaultCase{"MarkByWord", "44", 0, [](MemoryTerminal& t) { t.Text("K 01").Key(13); }},
        FaultCase{"ExportOverExisting", "410", 0,
                  [](MemoryTerminal& t) { t.Text("AUSWAHL").Key(13).Key('J'); }},
        FaultCase{"ExportToNewName", "410", 0,
                  [](MemoryTerminal& t) { t.Text("NEU").Key(13); }},
        FaultCase{"RenameCatalogue", "15", 0, [](MemoryTerminal& t) { t.Text("NEU").Key(13); }},
        FaultCase{"DeleteCatalogue", "14", 0,
                  [](MemoryTerminal& t) { t.Scan(80).Key(13).Text("J"); }}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace
}  // namespace bukiva::test
