// What every benchmark shares: catalogues of realistic cards, timing by the median of several
// runs, the baselines done with plain system calls and tools, and the report lines.
#pragma once

#include <sys/resource.h>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "files/card_record.hh"

namespace bukiva::bench {

// A card with the spread of a private library: names, titles of two to five words, subtitles
// on about half, about half of the subjects "Roman", some lent out. Code page 437 texts.
CardRecord MakeCard(std::mt19937& random);
// Card, count and mark file of `cards` generated cards, all unmarked.
void WriteCatalogue(const std::string& name, int32_t cards, uint32_t seed = 1993);
// Rewrites the mark file with `records` records; marked(k) decides each one.
void WriteMarks(const std::string& card_file, int32_t records,
                const std::function<bool(int32_t)>& marked);

double Milliseconds(const std::function<void()>& job);
// Median wall time of `runs` runs of job; prepare runs untimed before each.
double Median(int runs, const std::function<void()>& job,
              const std::function<void()>& prepare = {});

// One line of the report: the operation, its time, the baseline and its time, the ratio and
// whether it meets the target (ratio at most `limit`). Returns whether it does.
bool Report(const std::string& operation, double ms, const std::string& baseline,
            double baseline_ms, double limit);
// A line for a measured quantity against a limit ("peak RSS 3.1 MB, limit 16 MB").
bool ReportQuantity(const std::string& what, double value, const std::string& unit,
                    double limit);

// Baselines.
uint64_t ReadInBlocks(const std::string& file);  // returns the bytes read
// Writes `bytes` bytes of zeros to a new file, 1 MiB per call, and closes it.
void WriteInBlocks(const std::string& file, uint64_t bytes);

// Runs a program (searched in PATH) with stdout to `stdout_file` (/dev/null when empty, this
// program's own for "-");
// returns its exit status, or -1 when it did not exit normally.
// usage, when given, receives the child's resource use (its peak memory, say).
int RunProgram(const std::vector<std::string>& argv, const std::string& stdout_file = {},
               struct rusage* usage = nullptr);

// The directory the running benchmark binary lies in.
std::string OwnDirectory();

}  // namespace bukiva::bench
