// Replays the inputs the fuzzers found (and a few hand-made ones) through every target.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/fuzz_targets.hh"

namespace bukiva::fuzz {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A kept input passes when its target simply returns; no result is compared.
TEST(FuzzRegressionTest, KeptInputsRunCleanly) {
  const std::filesystem::path root = std::filesystem::path(BUKIVA_SOURCE_DIR) / "tests/fuzz/regressions";
  int replayed = 0;
  for (const NamedTarget& target : kTargets) {
    const auto dir = root / target.name;
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string bytes = ReadAll(entry.path());
      SCOPED_TRACE(entry.path().string());
      target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  // Targets without a folder are skipped, so a wrong root would replay nothing and still pass; the
  // count prevents that.
  EXPECT_GT(replayed, 0);
}

TEST(FuzzRegressionTest, EdgeInputsRunCleanly) {
  // A lone zero byte needs std::string(1, '\0'), as the literal "\0" would turn into an empty
  // string. -2147483649 lies one below the smallest 32-bit int, and 2147483647 is the largest.
  const std::string inputs[] = {
      "", std::string(1, '\0'), std::string(2000, '\xFF'), std::string(3000, '\x1b'),
      "\x1b[<0;999999999999;1M", "\x1b[99999999999~", "-2147483649\r\n", "2147483647",
      std::string(1152, '\xFF'), "BUKIVA\r\n.WORKFILE:" + std::string(500, 'x'),
  };
  // Each input goes to every target, also to those that read another format.
  for (const NamedTarget& target : kTargets) {
    for (const std::string& bytes : inputs) {
      SCOPED_TRACE(target.name);
      target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
  }
}

}  // namespace
}  // namespace bukiva::fuzz
