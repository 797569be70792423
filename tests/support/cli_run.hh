// Runs the command line in this process, as `bukiva args...` would, with its standard output
// and error caught.
#pragma once

#include <string>
#include <vector>

namespace bukiva::test {

struct Result {
  int status;
  std::string out;
  std::string err;
};

// input is what the command reads on standard input. The current directory is restored
// afterwards, as a command changes into the catalogue's.
Result RunCli(std::vector<std::string> args, const std::string& input = {});

}  // namespace bukiva::test
