// Where print jobs go without BUKIVA_PRINTER: the port when its device exists, else the CUPS
// spooler when `lp` can be run, else the port (not ready).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "printing/printer.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva::test {
namespace {

// Sets PATH for the lifetime of the object.
class PathSetting {
 public:
  explicit PathSetting(const std::string& value) {
    if (const char* old = std::getenv("PATH")) old_ = old;
    setenv("PATH", value.c_str(), 1);
  }
  ~PathSetting() {
    if (old_) {
      setenv("PATH", old_->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
  }

 private:
  std::optional<std::string> old_;
};

TEST(DefaultPrinterTarget, PortThenSpoolerThenPort) {
  TempDir dir;
  const std::string here = dir.Path().string();
  dir.WriteFile("lp0", "");
  dir.WriteFile("bin-lp", "#!/bin/sh\n");
  std::filesystem::create_directory(dir.Path() / "bin");
  std::filesystem::rename(dir.Path() / "bin-lp", dir.Path() / "bin" / "lp");
  ::chmod((dir.Path() / "bin" / "lp").c_str(), 0755);
  std::filesystem::create_directory(dir.Path() / "empty");

  struct Case {
    const char* device;
    const char* path;
    std::string expected;
  } cases[] = {
      {"lp0", "bin", here + "/lp0"},          // the device exists: it wins over lp
      {"no-lp0", "bin", "|lp"},               // no device, lp on the path
      {"no-lp0", "empty", here + "/no-lp0"},  // neither: the port, not ready
  };
  for (const Case& c : cases) {
    PathSetting path(here + "/" + c.path);
    EXPECT_EQ(DefaultPrinterTarget(here + "/" + c.device), c.expected) << c.device << " " << c.path;
  }
}

}  // namespace
}  // namespace bukiva::test
