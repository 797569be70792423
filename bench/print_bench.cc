// bukiva_bench_print: the print jobs over a catalogue of 200,001 cards to a file printer, each
// sheet change answered at once, against `cat` copying the printed file. Started by
// bukiva_bench; the exit status is the number of missed targets.
// Usage: bukiva_bench_print [runs]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>

#include "bench/bench_support.hh"
#include "commands/app.hh"
#include "app/program.hh"
#include "screen/memory_terminal.hh"

namespace fs = std::filesystem;

namespace bukiva::bench {
namespace {

constexpr int32_t kCards = 200001;
// Every job against writing the same bytes with 1 MiB blocks. The jobs other than "all cards"
// print only part of what they read (a half, a few bytes per 1152-byte slot), so they are also
// shown against reading the card file plus that write, the least any of them can do.
constexpr double kLimit = 2.0;

// Removes an earlier output and lets the kernel write back what is dirty, so every run starts
// without a backlog of pages the writer would be throttled on.
void FreshFile(const std::string& file) {
  fs::remove(file);
  ::sync();
}

// The AUSDRUCKEN code of job 1-5.
const char* PrintCode(int job) {
  static constexpr const char* kCodes[] = {codes::kPrintCard, codes::kPrintAllCards,
                                           codes::kPrintMarkedCards, codes::kPrintTitleList,
                                           codes::kPrintMarkedTitleList};
  return kCodes[job - 1];
}

// One job through its menu code, as the program runs it, with a fresh file printer.
void PrintJob(const std::string& catalogue, const std::string& output, int job) {
  MemoryTerminal terminal;
  for (int32_t i = 0; i < kCards / 2 + 1; ++i) terminal.Key(27);  // every sheet change
  auto app = std::make_unique<App>(terminal, kColourMode);
  app->session.catalogue_name = catalogue;
  app->printer.SetTarget(output);
  Dispatch(*app, PrintCode(job));
}

int Bench(int runs) {
  const std::string catalogue = "GROSS.BIB", output = "PRN.TXT", copy = "COPY.TXT";
  WriteCatalogue(catalogue, kCards);
  WriteMarks(catalogue, kCards, [](int32_t k) { return k % 2 == 1; });
  ReadInBlocks(catalogue);  // the page cache warm for every contender alike
  static constexpr struct {
    int job;
    const char* name;
    bool list;
  } kJobs[] = {{2, "print all cards", false},
               {3, "print marked cards (every other)", true},
               {4, "print title list", true},
               {5, "print marked title list", true}};
  int missed = 0;
  for (const auto& j : kJobs) {
    const double print = Median(
        runs, [&] { PrintJob(catalogue, output, j.job); }, [&] { FreshFile(output); });
    const double size = fs::file_size(output) / 1048576.0;
    const uint64_t bytes = fs::file_size(output);
    const double write = Median(
        runs, [&] { WriteInBlocks(copy, bytes); }, [&] { FreshFile(copy); });
    char baseline[64];
    std::snprintf(baseline, sizeof baseline, "write the %.1f MiB printed", size);
    missed += !Report(j.name, print, baseline, write, kLimit);
    if (!j.list) continue;
    const double read_write = Median(
        runs,
        [&] {
          ReadInBlocks(catalogue);
          WriteInBlocks(copy, bytes);
        },
        [&] { FreshFile(copy); });
    std::snprintf(baseline, sizeof baseline, "read card file + write them");
    missed += !Report(j.name, print, baseline, read_write, kLimit);
  }
  return missed;
}

}  // namespace
}  // namespace bukiva::bench

int main(int argc, char** argv) {
  using namespace bukiva::bench;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::string pattern = (fs::temp_directory_path() / "bukiva-bench-print-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  int missed = 0;
  try {
    fs::current_path(pattern);
    missed = Bench(runs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bukiva_bench_print: %s\n", error.what());
    missed = 1;
  }
  fs::current_path("/");
  fs::remove_all(pattern);
  return missed;
}
