// Showing a card against the same file work done with plain system calls, and deleting card 0
// (every later card and mark moves one place down) against copying the card file with cat.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "bench/bench_sections.hh"
#include "bench/bench_support.hh"
#include "commands/card_commands.hh"
#include "commands/card_display.hh"
#include "files/catalogue_files.hh"

namespace bukiva::bench {
namespace {

constexpr int kShowsPerRun = 2000;

bool Exists(const char* name) {
  struct stat st;
  return ::stat(name, &st) == 0;
}

void ReadAt(const char* name, void* buffer, size_t size, off_t offset) {
  const int fd = ::open(name, O_RDONLY);
  if (fd < 0 || ::pread(fd, buffer, size, offset) != static_cast<ssize_t>(size)) {
    throw std::runtime_error(std::string("cannot read ") + name);
  }
  ::close(fd);
}

// What showing card k costs the file system at the least: the three files looked for, the
// count read, the slot read, the mark file looked for again and the mark read.
int32_t PlainShow(const std::string& bib, const std::string& tag, const std::string& mar,
                  int32_t k) {
  if (!Exists(tag.c_str()) || !Exists(mar.c_str()) || !Exists(bib.c_str())) {
    throw std::runtime_error("catalogue missing");
  }
  char count[32] = {};
  const int fd = ::open(tag.c_str(), O_RDONLY);
  const ssize_t got = ::read(fd, count, sizeof count - 1);
  ::close(fd);
  if (got <= 0 || std::atoi(count) < k) throw std::runtime_error("bad count file");
  uint8_t slot[kSlotBytes];
  ReadAt(bib.c_str(), slot, kSlotBytes, static_cast<off_t>(k) * kSlotBytes);
  if (!Exists(mar.c_str())) return 0;
  uint8_t mark[kMarkRecordBytes];
  ReadAt(mar.c_str(), mark, kMarkRecordBytes, static_cast<off_t>(k) * kMarkRecordBytes);
  return slot[0] + mark[0];
}

int BenchShow(const BenchContext& context, const std::string& catalogue, const char* label) {
  ScriptedApp scripted(catalogue);
  const int32_t last = ReadLastIndex(catalogue);
  std::mt19937 random(7);
  std::vector<int32_t> cards(kShowsPerRun);
  for (int32_t& k : cards) k = static_cast<int32_t>(random() % (last + 1));
  const double show = Median(context.runs, [&] {
    for (int32_t k : cards) ShowCard(scripted.app, k);
  });
  if (!scripted.app.session.CatalogueOpen()) throw std::runtime_error("ShowCard closed it");
  const std::string tag = CatalogueFiles::Of(catalogue).count;
  const std::string mar = CatalogueFiles::Of(catalogue).mark;
  int32_t sink = 0;
  const double plain = Median(context.runs, [&] {
    for (int32_t k : cards) sink += PlainShow(catalogue, tag, mar, k);
  });
  const std::string per = " (x" + std::to_string(kShowsPerRun) + ")";
  return !Report(std::string("ShowCard, ") + label + per, show, "plain system calls" + per, plain,
                 2.0) + (sink == -1);
}

}  // namespace

int BenchCards(const BenchContext& context) {
  int missed = 0;
  missed += BenchShow(context, context.small, "2,000 cards");
  missed += BenchShow(context, context.large, "200,001 cards");

  ScriptedApp scripted(context.large);
  const int32_t before = ReadLastIndex(context.large);
  const double remove = Median(
      context.runs,
      [&] {
        scripted.terminal.Key(13);  // Ja
        DeleteCard(scripted.app);
      },
      [&] { scripted.app.session.current_card = 0; });
  if (ReadLastIndex(context.large) != before - context.runs) {
    throw std::runtime_error("card 0 was not deleted");
  }
  const double copy = Median(context.runs, [&] {
    if (RunProgram({"cat", context.large}, "BASELINE.BIB") != 0) {
      throw std::runtime_error("cat failed");
    }
  });
  ::unlink("BASELINE.BIB");
  missed += !Report("delete card 0 of 200,001", remove, "cat card file > copy", copy, 1.5);
  return missed;
}

}  // namespace bukiva::bench
