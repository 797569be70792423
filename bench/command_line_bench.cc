// The sub-commands as whole processes on the large catalogue: export and import against a
// process that reads the card file and writes the same output bytes in 1 MiB blocks, the sorted
// listing against GNU sort of the exported tsv, and the listing's peak memory. The import ends
// with the count file flushed to the disk, which makes the file system write the new cards too;
// the baseline flushes nothing.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_sections.hh"
#include "bench/bench_support.hh"
#include "files/card_record.hh"

namespace bukiva::bench {
namespace {

void Remove(const std::vector<std::string>& names) {
  std::error_code ignored;
  for (const std::string& name : names) std::filesystem::remove(name, ignored);
}

void MustSucceed(const std::vector<std::string>& argv, const std::string& stdout_file = {}) {
  if (RunProgram(argv, stdout_file) != 0) throw std::runtime_error(argv[0] + " " + argv[1] + " failed");
}

// Peak resident memory of one run of the program, in MB.
double PeakMegabytes(const std::vector<std::string>& argv) {
  rusage usage{};
  if (RunProgram(argv, {}, &usage) != 0) throw std::runtime_error(argv[0] + " failed");
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Reading the card file and writing the given bytes, in a child process.
double IoBaseline(const BenchContext& context, uint64_t bytes) {
  return Median(context.runs, [&] {
    MustSucceed({context.self, "--io-child", context.large, "baseline.out", std::to_string(bytes)});
  });
}

}  // namespace

int RunIoChild(const std::string& card_file, const std::string& out_file, uint64_t bytes) {
  ReadInBlocks(card_file);
  WriteInBlocks(out_file, bytes);
  return 0;
}

int BenchCommandLine(const BenchContext& context) {
  const std::string& bukiva = context.bukiva;
  const std::string& large = context.large;
  int missed = 0;
  const auto export_ms = [&](const std::string& format) {
    return Median(context.runs, [&] {
      MustSucceed({bukiva, "export", "-f", format, "-o", "export." + format, large});
    });
  };
  const auto mebibytes = [](const std::string& file) {
    return " (" + std::to_string(std::filesystem::file_size(file) >> 20) + " MiB)";
  };
  double csv_ms = 0;
  for (const std::string format : {"csv", "json"}) {
    const std::string out = "export." + format;
    const double ms = export_ms(format);
    if (format == "csv") csv_ms = ms;
    const double baseline = IoBaseline(context, std::filesystem::file_size(out));
    missed += !Report("export -f " + format + mebibytes(out), ms,
                      "read card file + write output", baseline, 2.0);
  }
  // The spreadsheets and the web page against the csv of the same cards. ods has no target of
  // its own; its limit guards against getting slower than it is (about 8).
  for (const auto& [format, limit] : {std::pair{"xlsx", 4.0}, {"ods", 10.0}, {"html", 2.0}}) {
    const double ms = export_ms(format);
    missed += !Report(std::string("export -f ") + format + mebibytes("export." + std::string(format)),
                      ms, "export -f csv", csv_ms, limit);
  }

  const uint64_t csv_bytes = std::filesystem::file_size("export.csv");
  const std::vector<std::string> fresh = {"NEU.BIB", "NEU.TAG", "NEU.MAR"};
  // Quiet: the import reports its count on standard error.
  const double import_ms = Median(
      context.runs, [&] { MustSucceed({"sh", "-c", "exec \"$0\" import export.csv NEU 2>/dev/null", bukiva}); },
      [&] { Remove(fresh); });
  const double import_baseline = IoBaseline(context, csv_bytes);
  missed += !Report("import of the csv into a new catalogue", import_ms,
                    "read card file + write csv bytes", import_baseline, 3.0);
  // The import writes a card and a mark file ten times the csv's size: the same baseline with
  // those bytes written.
  const uint64_t catalogue_bytes = uint64_t{kLargeCards} * (kSlotBytes + kMarkRecordBytes);
  Report("import of the csv into a new catalogue", import_ms,
         "read card file + write catalogue bytes", IoBaseline(context, catalogue_bytes), 3.0);
  Remove(fresh);

  MustSucceed({bukiva, "export", "-f", "tsv", "-o", "export.tsv", large});
  const double list_ms = Median(context.runs, [&] {
    MustSucceed({bukiva, "list", "--sort", "Autor,Titel", "-f", "tsv", large});
  });
  const double sort_ms = Median(context.runs, [&] {
    MustSucceed({"env", "LC_ALL=C", "sort", "export.tsv"});
  });
  missed += !Report("list --sort Autor,Titel -f tsv", list_ms, "LC_ALL=C sort of the tsv",
                    sort_ms, 1.5);
  missed += !ReportQuantity("peak RSS, list --sort of 200,001 cards",
                            PeakMegabytes({bukiva, "list", "--sort", "Autor,Titel", "-f", "tsv",
                                           large}),
                            "MB", 200);
  Remove({"export.csv", "export.json", "export.tsv", "export.xlsx", "export.ods", "export.html",
          "baseline.out"});
  return missed;
}

}  // namespace bukiva::bench
