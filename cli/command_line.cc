/*
 * Parses the command line, runs the chosen sub-command and turns every standard exception into one
 * message and an exit status. Dispatch answers help itself, then has Bind build a CLI11 parser for
 * each sub-command, whose options write straight into the slots of its BoundCommand. After parsing
 * it marks which slots were given and calls the command's run function. RunCommandLine wraps all
 * this and is where failures end.
 */
#include "cli/command_line.hh"

#include <CLI/CLI.hpp>

#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/run_time_error.hh"
#include "files/standard_streams.hh"
#include "cli/cli_error.hh"
#include "cli/help_texts.hh"
#include "cli/output.hh"
#include "cli/sub_command.hh"
#include "text/shown_text.hh"

namespace bukiva::cli {
namespace {

// Help and version, checked like every output: into a full disk or a closed stream is a failure.
void Print(std::string_view text) {
  BlockOutput out(1, "Standardausgabe");
  out.Put(text);
  out.Flush();
}

// CLI11 speaks English; its failures become one German line each.
std::string GermanUsageError(const CLI::ParseError& error) {
  const std::string name = error.get_name();
  const std::string text = error.what();
  // The detail after CLI11's own words: the argument or option concerned.
  const size_t colon = text.rfind(": ");
  const std::string detail =
      colon == std::string::npos ? "" : ": " + ShownText(text.substr(colon + 2));
  const size_t required = text.find(" is required");
  // "catalogue is required" becomes "catalogue fehlt". A RequiredError worded otherwise falls
  // through to the general message.
  if (name == "RequiredError" && required != std::string::npos) {
    return text.substr(0, required) + " fehlt";
  }
  if (name == "ExtrasError" || text.rfind("The following argument", 0) == 0) {
    return "unerwartetes Argument" + detail;
  }
  if (name == "ArgumentMismatch") {
    // "-f,--format: 1 required TEXT missing": the option comes first.
    const size_t option_end = text.find(": ");
    return "Wert fehlt für " + text.substr(0, option_end);
  }
  if (name == "ConversionError" || name == "ValidationError") return "ungültiger Wert" + detail;
  return "falscher Aufruf" + detail;
}

// A sub-command's record as CLI11 knows it: where each option's value lands.
struct BoundCommand {
  // CLI11 keeps references to the slots in arguments, so a record must not move or die between
  // Bind and the end of parsing. Switches are listed apart because their is_set already tells
  // whether they were given; the others need the option's count.
  const SubCommand* command = nullptr;
  CLI::App* parser = nullptr;
  Arguments arguments;
  std::vector<std::pair<Arguments::Slot*, CLI::Option*>> slots;
  std::vector<Arguments::Slot*> switches;
};

void Bind(CLI::App& app, const SubCommand& command, BoundCommand& bound) {
  bound.command = &command;
  bound.parser = app.add_subcommand(std::string(command.name));
  // Without arguments this removes CLI11's own help option; Dispatch answers help before the
  // parser runs.
  bound.parser->set_help_flag();
  for (const OptionSpec& option : command.options) {
    // The slot's address is kept while further slots are declared, so Declare must leave earlier
    // slots where they are.
    Arguments::Slot& slot = bound.arguments.Declare(LongName(option));
    const std::string names(option.names);
    if (option.takes == Takes::kNothing) {
      bound.parser->add_flag(names, slot.is_set);
      bound.switches.push_back(&slot);
      continue;
    }
    CLI::Option* parsed = bound.parser->add_option(names, slot.value);
    // The value may be left out, so the slot's given flag, not its value, tells that the option
    // was used.
    if (option.takes == Takes::kOptionalValue) parsed->expected(0, 1);
    bound.slots.emplace_back(&slot, parsed);
  }
  for (const PositionalSpec& positional : command.positionals) {
    Arguments::Slot& slot = bound.arguments.Declare(positional.name);
    CLI::Option* parsed =
        positional.many ? bound.parser->add_option(std::string(positional.name), slot.values)
                        : bound.parser->add_option(std::string(positional.name), slot.value);
    if (positional.required) parsed->required();
    bound.slots.emplace_back(&slot, parsed);
  }
}

int Dispatch(int argc, char** argv) {
  // Help first: "bukiva list --help" needs no catalogue.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // After "--" everything is an ordinary argument, even "-h". Before it, help wins wherever it
    // stands, and argv[1] decides which: "list --help" shows the help of list, "--help" alone that
    // of the program.
    if (arg == "--") break;
    if (arg == "-h" || arg == "--help") {
      const SubCommand* command = FindSubCommand(argv[1]);
      Print(command ? CommandHelp(*command) : ProgramHelp(SubCommands()));
      return 0;
    }
  }

  CLI::App app("bukiva", "bukiva");
  app.set_help_flag();
  bool version = false;
  app.add_flag("--version", version);
  // No sub-command is allowed here so that "--version" alone parses; a call with neither reaches
  // the error at the end.
  app.require_subcommand(0, 1);
  // Sized once: the parser holds on to the slots inside.
  std::vector<BoundCommand> bound(SubCommands().size());
  for (size_t i = 0; i < bound.size(); ++i) Bind(app, SubCommands()[i], bound[i]);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    throw CliError(GermanUsageError(error) + "; bukiva --help zeigt den Aufruf");
  }
  if (version) {
    Print(kVersion);
    return 0;
  }
  for (BoundCommand& command : bound) {
    if (!command.parser->parsed()) continue;
    // The parser fills only values. The given flags have to be set before run, which reads its
    // options from these slots.
    for (auto& [slot, parsed] : command.slots) slot->given = parsed->count() > 0;
    for (Arguments::Slot* slot : command.switches) slot->given = slot->is_set;
    return command.command->run(command.arguments);
  }
  throw CliError("Unbekannter Befehl; bukiva --help zeigt den Aufruf");
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  // Must come before any file is opened: a new file gets the lowest free descriptor, so with
  // standard output closed it could become descriptor 1 and receive the program's output.
  OccupyClosedStandardStreams();
  // The handlers go from the special to the general. CliError is itself a std::exception, so the
  // last handler placed first would lose its own exit status.
  try {
    return Dispatch(argc, argv);
  } catch (const CliError& error) {
    Tell(error.what());
    return error.status;
  } catch (const RunTimeError& error) {
    Tell(RunTimeReason(error.code) + " (" + error.what() + ")");
    return kExitError;
  } catch (const std::bad_alloc&) {
    Tell("zu wenig Speicher");
    return kExitError;
  } catch (const std::exception& error) {
    Tell(error.what());
    return kExitError;
  }
}

}  // namespace bukiva::cli
