// Choosing and starting the command interpreter.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>

#include "menus/dos_shell.hh"
#include "tests/support/temp_dir.hh"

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

// The program ignores SIGXFSZ; the interpreter gets it back at its default, as the shell's own
// status line shows (SIGXFSZ is bit 24 of SigIgn).
TEST(RunInterpreterTest, InterpreterDoesNotInheritTheIgnoredFileSizeSignal) {
  test::TempDir dir;
  dir.WriteFile("probe.sh",
                "#!/bin/sh\n"
                "mask=0x$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status)\n"
                "exit $(( (mask >> 24) & 1 ))\n");
  ASSERT_EQ(chmod((dir.Path() / "probe.sh").c_str(), 0755), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  const int status = RunInterpreter((dir.Path() / "probe.sh").string());
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace bukiva
