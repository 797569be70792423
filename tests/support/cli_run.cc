#include "tests/support/cli_run.hh"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "cli/command_line.hh"

namespace bukiva::test {

Result RunCli(std::vector<std::string> args, const std::string& input) {
  const std::filesystem::path here = std::filesystem::current_path();
  std::vector<char*> argv;
  std::string self = "bukiva";
  argv.push_back(self.data());
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  FILE* in = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  const int saved_in = ::dup(0), saved_out = ::dup(1), saved_err = ::dup(2);
  ::dup2(::fileno(in), 0);
  ::dup2(::fileno(out), 1);
  ::dup2(::fileno(err), 2);
  Result result;
  result.status = cli::RunCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(saved_in, 0);
  ::dup2(saved_out, 1);
  ::dup2(saved_err, 2);
  ::close(saved_in), ::close(saved_out), ::close(saved_err);
  std::filesystem::current_path(here);
  const auto slurp = [](FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
  };
  result.out = slurp(out);
  result.err = slurp(err);
  std::fclose(in);
  return result;
}

}  // namespace bukiva::test
