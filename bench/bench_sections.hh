// The parts of the benchmark suite. Each prints its report lines and returns how many of its
// targets it missed.
#pragma once

#include <string>

#include "commands/app.hh"
#include "screen/memory_terminal.hh"

namespace bukiva::bench {

inline constexpr int32_t kLargeCards = 200001;
inline constexpr int32_t kSmallCards = 2000;
inline constexpr const char* kAbsentWord = "Zwerghamster";

// Everything runs inside `directory` (the current directory); the catalogue names are
// relative to it.
struct BenchContext {
  std::string directory;
  std::string large = "GROSS.BIB";
  std::string small = "KLEIN.BIB";
  int runs = 9;
  std::string bukiva;         // the catalogue program
  std::string minimal_curses; // the baseline program of the start-up
  std::string self;           // this binary, started again for the memory figure
};

// The program's commands against the in-memory page, with a catalogue open.
struct ScriptedApp {
  explicit ScriptedApp(const std::string& catalogue);
  MemoryTerminal terminal;
  App app;
};

int BenchSearch(const BenchContext& context);
int BenchMarking(const BenchContext& context);
int BenchCards(const BenchContext& context);
int BenchTerminal(const BenchContext& context);
int BenchMemory(const BenchContext& context);
int BenchPicker(const BenchContext& context);
int BenchCommandLine(const BenchContext& context);
int BenchIsbn(const BenchContext& context);

// The child of BenchMemory: one search of the absent word through the command.
int RunSearchChild(const std::string& catalogue);
// The baseline of the command-line benchmark as a process of its own, so both sides pay for
// starting one: the card file read and `bytes` written, in 1 MiB blocks.
int RunIoChild(const std::string& card_file, const std::string& out_file, uint64_t bytes);

}  // namespace bukiva::bench
