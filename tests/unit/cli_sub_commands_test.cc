// The sub-commands' records against what users read: every option and argument of every
// sub-command in its `--help` text and in the man page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/help_texts.hh"
#include "cli/sub_command.hh"

namespace bukiva::cli {
namespace {

// The man page's source with roff's escaped hyphens made plain: "\-\-dry\-run" is "--dry-run".
std::string ManPageText() {
  std::ifstream in(std::filesystem::path(BUKIVA_SOURCE_DIR) / "man/bukiva.1");
  std::stringstream text;
  text << in.rdbuf();
  std::string page = text.str();
  for (size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at)) {
    page.erase(at, 1);
  }
  return page;
}

TEST(SubCommandsTest, EveryOptionIsInItsHelpAndInTheManPage) {
  const std::string man = ManPageText();
  ASSERT_FALSE(man.empty());
  const std::string program_help = ProgramHelp(SubCommands());
  for (const SubCommand& command : SubCommands()) {
    SCOPED_TRACE(std::string(command.name));
    const std::string help = CommandHelp(command);
    EXPECT_NE(program_help.find("bukiva " + std::string(command.name)), std::string::npos);
    EXPECT_NE(man.find("bukiva " + std::string(command.name)), std::string::npos);
    EXPECT_NE(man.find(".B " + std::string(command.name) + "\n"), std::string::npos)
        << "no paragraph of its own";
    for (const OptionSpec& option : command.options) {
      const std::string long_name(LongName(option));
      const std::string short_name(ShortName(option));
      SCOPED_TRACE(long_name);
      // Each option opens a line of the help, after its short name when it has one.
      const std::string help_line =
          "  " + (short_name.empty() ? std::string("    ") : short_name + ", ") + long_name;
      EXPECT_NE(help.find("\n" + help_line + " "), std::string::npos) << help;
      EXPECT_NE(man.find(long_name), std::string::npos);
      if (!short_name.empty()) {
        EXPECT_NE(man.find(short_name), std::string::npos);
      }
      if (!option.value.empty()) {
        EXPECT_NE(help.find(option.value), std::string::npos);
      }
    }
    for (const PositionalSpec& positional : command.positionals) {
      EXPECT_NE(help.find(positional.name), std::string::npos);
      EXPECT_NE(man.find(positional.name), std::string::npos);
    }
  }
}

TEST(SubCommandsTest, HelpTextsAreLaidOutFromTheRecord) {
  const SubCommand* list = FindSubCommand("list");
  ASSERT_NE(list, nullptr);
  const std::string help = CommandHelp(*list);
  // The usage's second line and an option's second line stand under their first.
  EXPECT_EQ(help.rfind("Aufruf: bukiva list [-f FORMAT]", 0), 0u);
  EXPECT_NE(help.find("\n                    [--lent | --borrowed"), std::string::npos);
  EXPECT_NE(help.find("\n      --overdue [DATUM] verliehene"), std::string::npos);
  EXPECT_NE(help.find("\n                        (Vorgabe: heute)"), std::string::npos);
  EXPECT_NE(help.find("\n  -h, --help            diese Hilfe\n"), std::string::npos);
  const std::string program_help = ProgramHelp(SubCommands());
  EXPECT_NE(program_help.find("\n  bukiva list   [-f FORMAT]"), std::string::npos);
  EXPECT_NE(program_help.find("\n                [--lent"), std::string::npos);
  EXPECT_EQ(FindSubCommand("frobnicate"), nullptr);
}

}  // namespace
}  // namespace bukiva::cli
