// Choosing and starting the command interpreter.
#include <gtest/gtest.h>

#include "menus/dos_shell.hh"

namespace bukiva {
namespace {

TEST(CommandInterpreterTest, ComspecThenShellThenBinSh) {
  EXPECT_EQ(CommandInterpreter("/bin/bash", "/bin/zsh"), "/bin/bash");
  EXPECT_EQ(CommandInterpreter(nullptr, "/bin/zsh"), "/bin/zsh");
  EXPECT_EQ(CommandInterpreter("", "/bin/zsh"), "/bin/zsh");
  EXPECT_EQ(CommandInterpreter(nullptr, nullptr), "/bin/sh");
  EXPECT_EQ(CommandInterpreter("", ""), "/bin/sh");
}

TEST(RunInterpreterTest, ExitStatusOrOneHundredTwentySevenWhenItCannotStart) {
  EXPECT_EQ(RunInterpreter("/bin/true"), 0);
  EXPECT_EQ(RunInterpreter("/bin/false"), 1);
  EXPECT_EQ(RunInterpreter("/no/such/interpreter"), 127);
  EXPECT_EQ(RunInterpreter("true"), 0);  // found through PATH, like a bare COMSPEC name
}

}  // namespace
}  // namespace bukiva
