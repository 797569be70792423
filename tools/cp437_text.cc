// Turns a UTF-8 text into a code page 437 text file with CR LF line ends, as shipped:
//   bukiva_cp437_text <utf-8 source> <target>
// A character without a code page 437 code fails the build rather than vanish.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "text/cp437.hh"

int main(int argc, char** argv) {
  using namespace bukiva;
  if (argc != 3) {
    std::cerr << "usage: bukiva_cp437_text <utf-8 source> <target>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot open\n";
    return 1;
  }
  std::string out;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string cp = Cp437FromUtf8(line);
    if (Utf8FromCp437(cp) != line) {
      std::cerr << argv[1] << ":" << number << ": characters without a code page 437 code\n";
      return 1;
    }
    out += cp + "\r\n";
  }
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << out;
  if (!file.flush()) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
