// The file picker on a directory of 100,016 entries: its first page (the directory read, the
// listing put in order, the page drawn), and paging through it, against `ls -f | wc -l` of the
// same directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_sections.hh"
#include "bench/bench_support.hh"
#include "menus/file_picker.hh"
#include "screen/keyboard.hh"
#include "screen/memory_terminal.hh"
#include "screen/screen.hh"

namespace bukiva::bench {
namespace {

constexpr int kFiles = 100000;
constexpr int kDirectories = 16;
constexpr int kPageSteps = 20;

void MakeLargeDirectory(const std::string& path) {
  std::filesystem::create_directory(path);
  char name[64];
  for (int i = 0; i < kFiles; ++i) {
    // Mixed case, so the order without regard to case has work to do.
    std::snprintf(name, sizeof name, "%s/%s%06d.%s", path.c_str(), i % 3 ? "buch" : "BAND",
                  (i * 7919) % kFiles, i % 2 ? "BIB" : "txt");
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error(std::string("cannot create ") + name);
    ::close(fd);
  }
  for (int i = 0; i < kDirectories; ++i) {
    std::filesystem::create_directory(path + "/Ordner" + std::to_string(i));
  }
}

// PickFile as the user meets it: the first page, then `steps` times PgDn and as many PgUp,
// then Esc.
void Pick(const std::string& directory, int steps) {
  MemoryTerminal terminal;
  for (int i = 0; i < steps; ++i) terminal.Scan(81);
  for (int i = 0; i < steps; ++i) terminal.Scan(73);
  terminal.Key(27);
  Screen screen;
  Keyboard keyboard(terminal);
  FilePickerLayout layout;
  InitFilePicker(layout, keyboard, false);
  std::string where = directory;
  if (PickFile(screen, keyboard, layout, where, "*.*") != kPickEscape || !terminal.ScriptDone()) {
    throw std::runtime_error("the file picker did not run through");
  }
}

}  // namespace

int BenchPicker(const BenchContext& context) {
  const std::string directory = context.directory + "/gross";
  MakeLargeDirectory(directory);
  // The picker leaves the process in the directory it listed.
  const auto back = [&] {
    if (::chdir(context.directory.c_str()) != 0) throw std::runtime_error("cannot go back");
  };
  const std::vector<std::string> ls = {"sh", "-c", "ls -f \"$0\" | wc -l", directory};
  RunProgram(ls);  // the directory in the cache for every contender alike
  const double listing = Median(context.runs, [&] { RunProgram(ls); });
  const double first = Median(
      context.runs, [&] { Pick(directory, 0); }, back);
  const double paging = Median(
      context.runs, [&] { Pick(directory, kPageSteps); }, back);
  back();
  std::filesystem::remove_all(directory);
  int missed = 0;
  missed +=
      !Report("file picker, first page of 100016 entries", first, "ls -f | wc -l", listing, 3.0);
  missed += !Report("file picker, first page and " + std::to_string(2 * kPageSteps) + " page steps",
                    paging, "ls -f | wc -l", listing, 3.0);
  return missed;
}

}  // namespace bukiva::bench
