// The whole program against the in-memory page: a scripted terminal, an App and a fresh
// working directory.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "commands/app.hh"
#include "screen/memory_terminal.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva::test {

class AppTest : public ::testing::Test {
 protected:
  explicit AppTest(int video_mode = kColourMode, bool mouse = false)
      : terminal(mouse), app(terminal, video_mode) {
    terminal.Attach(app.screen);
  }

  // Writes a catalogue NAME.BIB/.TAG/.MAR holding the given cards; marks per card.
  void MakeCatalogue(const std::string& name, const std::vector<CardRecord>& cards,
                     const std::vector<int>& marks = {});
  // A profile naming the catalogue at the given card, with the default colours.
  void MakeProfile(const std::string& catalogue, int card);
  // Runs the program until the script ends (or the program ends); true when it ended.
  bool RunUntilScriptEnds();

  TempDir dir;
  MemoryTerminal terminal;
  App app;
};

// A card with the given author and title, the other fields empty.
CardRecord Card(const std::string& author_utf8, const std::string& title_utf8 = "");

}  // namespace bukiva::test
