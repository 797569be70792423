#include "cli/command_line.hh"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "files/run_time_error.hh"
#include "cli/cli_error.hh"
#include "cli/commands.hh"
#include "cli/help_texts.hh"

namespace bukiva::cli {
namespace {

void Print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

std::string_view HelpOf(std::string_view command) {
  if (command == "export") return kExportHelp;
  if (command == "import") return kImportHelp;
  if (command == "list") return kListHelp;
  if (command == "check") return kCheckHelp;
  return kUsage;
}

char DelimiterOf(const std::string& text) {
  if (text == "\\t" || text == "tab" || text == "\t") return '\t';
  if (text.size() == 1 && text[0] != '"' && text[0] != '\n' && text[0] != '\r') return text[0];
  throw CliError("Trennzeichen \"" + text + "\" ist kein einzelnes Zeichen");
}

// CLI11 speaks English; its failures become one German line each.
std::string GermanUsageError(const CLI::ParseError& error) {
  const std::string name = error.get_name();
  const std::string text = error.what();
  // The detail after CLI11's own words: the argument or option concerned.
  const size_t colon = text.rfind(": ");
  const std::string detail = colon == std::string::npos ? "" : ": " + text.substr(colon + 2);
  const size_t required = text.find(" is required");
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

int Dispatch(int argc, char** argv) {
  // Help first: "bukiva list --help" needs no catalogue.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "-h" || arg == "--help") {
      Print(HelpOf(argc > 1 ? argv[1] : ""));
      return 0;
    }
  }

  CLI::App app("bukiva", "bukiva");
  app.set_help_flag();
  bool version = false;
  app.add_flag("--version", version);
  app.require_subcommand(0, 1);

  ExportOptions exporting;
  CLI::App* export_command = app.add_subcommand("export");
  export_command->set_help_flag();
  export_command->add_option("-f,--format", exporting.format);
  export_command->add_flag("--marked", exporting.marked);
  export_command->add_option("-o,--output", exporting.output);
  std::string export_delimiter = ",";
  export_command->add_option("--delimiter", export_delimiter);
  export_command->add_flag("--bom", exporting.bom);
  export_command->add_option("KARTEI", exporting.catalogue)->required();

  ImportOptions importing;
  CLI::App* import_command = app.add_subcommand("import");
  import_command->set_help_flag();
  import_command->add_option("-f,--format", importing.format);
  import_command->add_flag("--dry-run", importing.dry_run);
  std::string import_delimiter;
  import_command->add_option("--delimiter", import_delimiter);
  import_command->add_option("--encoding", importing.encoding);
  import_command->add_option("DATEI", importing.input)->required();
  import_command->add_option("KARTEI", importing.catalogue)->required();

  ListOptions listing;
  CLI::App* list_command = app.add_subcommand("list");
  list_command->set_help_flag();
  list_command->add_option("-f,--format", listing.format);
  // One value per --sort: a list option would swallow KARTEI after it.
  std::string sort_fields;
  list_command->add_option("--sort", sort_fields);
  list_command->add_option("--search", listing.search);
  list_command->add_option("--field", listing.field);
  list_command->add_flag("--lent", listing.lent);
  list_command->add_flag("--borrowed", listing.borrowed);
  CLI::Option* overdue = list_command->add_option("--overdue", listing.overdue_date)
                             ->expected(0, 1);
  std::string list_delimiter = ",";
  list_command->add_option("--delimiter", list_delimiter);
  list_command->add_flag("--bom", listing.bom);
  list_command->add_option("KARTEI", listing.catalogue);

  std::string checked;
  CLI::App* check_command = app.add_subcommand("check");
  check_command->set_help_flag();
  check_command->add_option("KARTEI", checked)->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    throw CliError(GermanUsageError(error) + "; bukiva --help zeigt den Aufruf");
  }
  if (version) {
    Print(kVersion);
    return 0;
  }
  if (export_command->parsed()) {
    exporting.delimiter = DelimiterOf(export_delimiter);
    return RunExport(exporting);
  }
  if (import_command->parsed()) {
    if (!import_delimiter.empty()) importing.delimiter = DelimiterOf(import_delimiter);
    return RunImport(importing);
  }
  if (list_command->parsed()) {
    listing.overdue = overdue->count() > 0;
    if (!sort_fields.empty()) listing.sort.push_back(sort_fields);
    // "--overdue KARTEI": the option took the catalogue as its date.
    if (listing.catalogue.empty() && !listing.overdue_date.empty()) {
      listing.catalogue = listing.overdue_date;
      listing.overdue_date.clear();
    }
    if (listing.catalogue.empty()) throw CliError("KARTEI fehlt; bukiva list --help zeigt den Aufruf");
    listing.delimiter = DelimiterOf(list_delimiter);
    return RunList(listing);
  }
  if (check_command->parsed()) return RunCheck(checked);
  throw CliError("Unbekannter Befehl; bukiva --help zeigt den Aufruf");
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  try {
    return Dispatch(argc, argv);
  } catch (const CliError& error) {
    std::fprintf(stderr, "bukiva: %s\n", error.what());
    return error.status;
  } catch (const RunTimeError& error) {
    std::fprintf(stderr, "bukiva: %s (%s)\n", RunTimeReason(error.code).c_str(), error.what());
    return kExitError;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "bukiva: zu wenig Speicher\n");
    return kExitError;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bukiva: %s\n", error.what());
    return kExitError;
  }
}

}  // namespace bukiva::cli
