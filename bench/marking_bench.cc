// Marking by word, unmarking all, the export of 100,000 marked cards and the walk to the next
// marked card, each against reading (and writing) the same bytes in 1 MiB blocks.
#include <filesystem>
#include <stdexcept>

#include "bench/bench_sections.hh"
#include "bench/bench_support.hh"
#include "commands/export_marked.hh"
#include "files/catalogue_files.hh"
#include "files/slot_reader.hh"
#include "commands/marking.hh"
#include "commands/marking_commands.hh"

namespace bukiva::bench {
namespace {

// The steps share one mark file and one scripted session, and each step sets up or inherits the
// marks it needs, so their order matters. The export step marks odd cards up to 199,999, so the
// catalogue must hold at least 200,000 cards for this count to be reached.
constexpr int32_t kExported = 100000;
constexpr const char* kExportName = "AUSZUG";

// Checks that a timed command really did its work; a failure throws and ends the section, so no
// time is reported for a command that did nothing.
void Require(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(what);
}

int32_t CountMarks(const std::string& catalogue, int32_t records) {
  MarkFileScanner marks(catalogue);
  int32_t count = 0;
  for (int32_t k = 0; k < records; ++k) count += marks.Marked(k);
  return count;
}

}  // namespace

int BenchMarking(const BenchContext& context) {
  const std::string& large = context.large;
  const std::string marks_file = CatalogueFiles::Of(large).mark;
  // The count file gives the last index, counted from 0, hence the one added.
  const int32_t records = ReadLastIndex(large) + 1;
  ScriptedApp scripted(large);
  App& app = scripted.app;
  MemoryTerminal& terminal = scripted.terminal;
  // Rewrites the mark file directly, without the command under test, so it can serve as untimed
  // preparation.
  const auto unmark = [&] { WriteMarks(large, records, [](int32_t) { return false; }); };
  int missed = 0;

  // Marking by the subject "Roman", which about half of the cards hold.
  const double mark = Median(
      context.runs,
      [&] {
        // The answers are queued before the command runs, since it reads them from the scripted
        // terminal; 13 is Enter.
        terminal.Text("Roman").Key(13);
        MarkByWord(app, MarkField::kSubject);
      },
      unmark);
  const int32_t marked = CountMarks(large, records);
  // About half the cards should match, so a third is a bound that random spread will not reach:
  // 66,667 of 200,001. The marks of the last run are still there because unmark runs before each
  // run, not after.
  Require(marked > records / 3, "marking by word marked too few cards");
  const double mark_read = Median(context.runs, [&] {
    ReadInBlocks(large);
    ReadInBlocks(marks_file);
  });
  missed += !Report("mark by word (" + std::to_string(marked) + " hits)", mark,
                    "read card + mark file", mark_read, 1.5);

  const double unmark_all = Median(context.runs, [&] {
    terminal.Key(13);
    UnmarkAllCommand(app);
  });
  Require(CountMarks(large, records) == 0, "unmarking left marks");
  const uint64_t mark_bytes = std::filesystem::file_size(marks_file);
  const double unmark_write =
      Median(context.runs, [&] { WriteInBlocks("BASELINE.MAR", mark_bytes); });
  missed += !Report("unmark all", unmark_all, "write the mark file", unmark_write, 1.5);

  // Every other card marked: 100,000 of them.
  WriteMarks(large, records, [](int32_t k) { return k % 2 == 1 && k / 2 < kExported; });
  const std::string target = ExportTargetName(kExportName);
  const double exported = Median(
      context.runs,
      [&] {
        terminal.Text(kExportName).Key(13);
        ExportMarked(app);
      },
      [&] {
        // Clears the previous run's export, so every run creates its files anew; a file that does
        // not exist is no error here.
        for (const char* ext : {"BIB", "TAG", "MAR"}) std::filesystem::remove(CompanionName(target, ext));
      });
  // Indexes start at 0, so 100,000 copied cards end at 99,999.
  Require(ReadLastIndex(target) == kExported - 1, "the export did not copy 100,000 cards");
  const double export_io = Median(context.runs, [&] {
    ReadInBlocks(large);
    ReadInBlocks(marks_file);
    WriteInBlocks("BASELINE.BIB", uint64_t{kExported} * kSlotBytes);
    WriteInBlocks("BASELINE.MAR", uint64_t{kExported} * kMarkRecordBytes);
  });
  missed += !Report("export 100,000 marked cards", exported, "read + write the same bytes",
                    export_io, 1.5);

  // Only the last card marked; the walk starts at card 0.
  WriteMarks(large, records, [&](int32_t k) { return k == records - 1; });
  // Each run leaves the session on the card it found, so the start is put back to card 0 before
  // the next.
  const double next = Median(
      context.runs,
      [&] { NextMarked(app); },
      [&] { app.session.current_card = 0; });
  Require(app.session.current_card == records - 1, "the next marked card was not found");
  const double mark_read_only = Median(context.runs, [&] { ReadInBlocks(marks_file); });
  missed += !Report("next marked card (last of all)", next, "read the mark file", mark_read_only,
                    1.5);

  // Leaves the large catalogue without marks for whatever uses it next.
  unmark();
  for (const char* name : {"BASELINE.BIB", "BASELINE.MAR"}) std::filesystem::remove(name);
  for (const char* ext : {"BIB", "TAG", "MAR"}) std::filesystem::remove(CompanionName(target, ext));
  return missed;
}

}  // namespace bukiva::bench
