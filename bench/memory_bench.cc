// The peak resident memory of a process that searches the large catalogue for a word no card
// holds: this benchmark started again as a child that does only that.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <stdexcept>

#include "bench/bench_sections.hh"
#include "bench/bench_support.hh"

extern char** environ;

namespace bukiva::bench {

int BenchMemory(const BenchContext& context) {
  std::string self = context.self, flag = "--search-child", catalogue = context.large;
  char* argv[] = {self.data(), flag.data(), catalogue.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0) {
    throw std::runtime_error("cannot start the search child");
  }
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the search child failed");
  }
  const double megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  return !ReportQuantity("peak RSS, search of 200,001 cards", megabytes, "MB", 16);
}

}  // namespace bukiva::bench
