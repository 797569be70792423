// One record per sub-command: its name, options, help text and run function. The parser and
// `bukiva BEFEHL --help` are both made from it (command_line.cc, help_texts.cc), so they cannot
// disagree.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bukiva::cli {

enum class Takes {
  kNothing,        // a switch: --marked
  kValue,          // --format FORMAT
  kOptionalValue,  // --overdue [DATUM]
};

struct OptionSpec {
  std::string_view names;  // as CLI11 takes them: "-f,--format" or "--marked"
  Takes takes;
  std::string_view value;  // the value's name in the help: "FORMAT"; empty for a switch
  std::string_view help;   // lines separated by '\n', shown in the option's column
};

struct PositionalSpec {
  std::string_view name;  // "KARTEI", "DATEI"
  // false: the run function checks it (list's KARTEI, which --overdue may have taken).
  bool required = true;
  // Takes every argument left ("ISBN..."); the last positional only.
  bool many = false;
};

class Arguments;

struct SubCommand {
  std::string_view name;
  // What follows "bukiva NAME" in the usage; lines separated by '\n', indented when shown.
  std::string_view synopsis;
  std::string_view about;  // the paragraph after the usage, ending in '\n'
  std::span<const OptionSpec> options;
  std::span<const PositionalSpec> positionals;
  std::string_view closing;  // after the options: notes and an example, ending in '\n'
  int (*run)(const Arguments&);
};

// The long name of an option ("--format" of "-f,--format"), by which Arguments knows it.
std::string_view LongName(const OptionSpec& option);
// The short name ("-f"), empty when there is none.
std::string_view ShortName(const OptionSpec& option);

// What the user gave for one sub-command, by the names its record declares: options by their
// long name, positionals by their name. Asking for a name the record does not declare is a
// programming error and throws std::logic_error.
class Arguments {
 public:
  struct Slot {
    std::string value;
    std::vector<std::string> values;  // a positional that takes many
    bool is_set = false;  // target of a switch
    bool given = false;
  };

  // Declares a name; the slot stays at its address while the Arguments live (the parser binds
  // to it).
  Slot& Declare(std::string_view name);

  bool Given(std::string_view name) const;
  // The value given, else fallback.
  std::string Value(std::string_view name, std::string_view fallback = {}) const;
  // Every value of a positional that takes many.
  const std::vector<std::string>& Values(std::string_view name) const;

 private:
  const Slot& Find(std::string_view name) const;
  std::map<std::string, Slot, std::less<>> slots_;
};

// Every sub-command, in the order the general help lists them.
std::span<const SubCommand> SubCommands();
const SubCommand* FindSubCommand(std::string_view name);

}  // namespace bukiva::cli
