// bukiva_bench: the performance suite. Builds a catalogue of 200,001 cards and one of 2,000 in
// a temporary directory, times the program's operations against baselines measured in the
// same run (median of several runs each) and prints one line per operation.
// Usage: bukiva_bench [runs [part...]]   parts: search marking cards terminal memory picker
// cli isbn print
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_sections.hh"
#include "bench/bench_support.hh"

namespace fs = std::filesystem;
using namespace bukiva::bench;

namespace {

// The print benchmark comes as its own program beside this one, when it is built.
int RunPrintBench(const BenchContext& context) {
  const fs::path print = fs::path(OwnDirectory()) / "bukiva_bench_print";
  if (!fs::exists(print)) {
    std::printf("(print benchmark not built: %s)\n", print.c_str());
    return 0;
  }
  std::fflush(stdout);
  return bukiva::bench::RunProgram({print.string(), std::to_string(context.runs)}, "-");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--search-child") return RunSearchChild(argv[2]);
  if (argc == 5 && std::string(argv[1]) == "--io-child") {
    return RunIoChild(argv[2], argv[3], std::strtoull(argv[4], nullptr, 10));
  }
  BenchContext context;
  if (argc > 1) context.runs = std::max(1, std::atoi(argv[1]));
  // Only the parts named after the runs, for profiling one of them; all when none is named.
  const std::vector<std::string> parts(argv + std::min(argc, 2), argv + argc);
  const auto wanted = [&parts](const std::string& part) {
    return parts.empty() || std::find(parts.begin(), parts.end(), part) != parts.end();
  };
  const fs::path own = OwnDirectory();
  context.self = (own / "bukiva_bench").string();
  context.bukiva = (own / "bukiva").string();
  context.minimal_curses = (own / "bukiva_bench_curses").string();

  std::string pattern = (fs::temp_directory_path() / "bukiva-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  context.directory = pattern;
  int missed = 0;
  try {
    fs::current_path(context.directory);
    const double made = Milliseconds([&] {
      WriteCatalogue(context.large, kLargeCards);
      WriteCatalogue(context.small, kSmallCards, 1871);
    });
    std::printf("catalogues: %d cards (%.1f MiB card file) and %d cards, made in %.1f s; "
                "median of %d runs\n",
                kLargeCards, fs::file_size(context.large) / 1048576.0, kSmallCards, made / 1000,
                context.runs);
    if (wanted("search")) missed += BenchSearch(context);
    if (wanted("marking")) missed += BenchMarking(context);
    if (wanted("cards")) missed += BenchCards(context);
    if (wanted("terminal")) missed += BenchTerminal(context);
    if (wanted("memory")) missed += BenchMemory(context);
    if (wanted("picker")) missed += BenchPicker(context);
    if (wanted("cli")) missed += BenchCommandLine(context);
    if (wanted("isbn")) missed += BenchIsbn(context);
    if (wanted("print")) missed += RunPrintBench(context);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bukiva_bench: %s\n", error.what());
    fs::current_path("/");
    fs::remove_all(context.directory);
    return 2;
  }
  fs::current_path("/");
  fs::remove_all(context.directory);
  std::printf("%s\n", missed == 0 ? "all targets met" :
                                    (std::to_string(missed) + " target(s) missed").c_str());
  return 0;
}
