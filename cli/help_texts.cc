/*
 * Builds the plain-text help of the command line. ProgramHelp sets one usage row for each
 * sub-command between a fixed head and tail, while CommandHelp writes a single command's usage,
 * description, options and closing text. Both send multi-line text through AppendIndented, which
 * keeps follow-on lines under the column where the first began. Nothing is stored between calls:
 * the functions only append to a string, so the order of the appends is the order on screen.
 */
#include "cli/help_texts.hh"

#include <algorithm>

namespace bukiva::cli {
namespace {

// Where an option's description starts.
constexpr size_t kHelpColumn = 24;

// CommandHelp appends this after the command's own options, so a sub-command's record need not
// list it.
constexpr OptionSpec kHelpOption = {"-h,--help", Takes::kNothing, "", "diese Hilfe"};

constexpr std::string_view kProgramHead = R"(Aufruf:
  bukiva                      das Programm im Vollbild
  bukiva -h | --help          diese Hilfe
  bukiva --version            die Programmversion
)";

constexpr std::string_view kProgramTail = R"(  bukiva BEFEHL --help        die Hilfe zu einem Befehl

KARTEI ist NAME oder NAME.BIB, mit oder ohne Verzeichnis; Groß- und Kleinschreibung
zählen nicht. Texte werden als UTF-8 gelesen und geschrieben.
Formate: csv (Vorgabe), tsv, json, jsonl, bibtex; xlsx, ods und html nur für export;
text nur für list und isbn; isbn (eine ISBN je Zeile) nur für import.
Spalten: Nr, Markiert, Autor, Titel, Untertitel, Reihe, Sachgebiet, Verlag, Band, ISBN,
Jahr, Auflage, Seiten, Preis, Standort, Geliehen von, Rückgabetermin, Verliehen an,
Verliehen am, Bemerkung 1, Bemerkung 2.

Rückgabewert: 0 Erfolg, 1 Befunde (check), keine passende Karte (list) oder nicht
jede ISBN gefunden (isbn, import -f isbn), 2 falscher Aufruf, nicht lesbare Datei
oder keine Quelle der ISBN-Suche erreichbar.
)";

// Appends text line by line; every line after the first is indented by `indent` blanks.
void AppendIndented(std::string& out, std::string_view text, size_t indent) {
  // The caller has already written the start of the first line, so only later lines get the
  // indent. The last line ends in a line break too, and an empty text still gives one.
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    if (start > 0) out.append(indent, ' ');
    out += text.substr(start, end == std::string_view::npos ? end : end - start);
    out += '\n';
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

void AppendOption(std::string& out, const OptionSpec& option) {
  const size_t start = out.size();
  const std::string_view short_name = ShortName(option);
  out += "  ";
  out += short_name.empty() ? "    " : std::string(short_name) + ", ";
  out += LongName(option);
  if (option.takes == Takes::kValue) out += " " + std::string(option.value);
  if (option.takes == Takes::kOptionalValue) out += " [" + std::string(option.value) + "]";
  const size_t width = out.size() - start;
  // A width of 10 gets 14 blanks, so the description starts at column 24. From 24 on, a single
  // blank keeps the two apart; the test also stops the unsigned subtraction from wrapping.
  out.append(width < kHelpColumn ? kHelpColumn - width : 1, ' ');
  AppendIndented(out, option.help, kHelpColumn);
}

}  // namespace

std::string ProgramHelp(std::span<const SubCommand> commands) {
  size_t name_width = 0;
  for (const SubCommand& command : commands) {
    name_width = std::max(name_width, command.name.size());
  }
  std::string out(kProgramHead);
  for (const SubCommand& command : commands) {
    // name_width is the longest name, so the subtraction cannot wrap. With a longest name of 6
    // characters, one of 4 is followed by 3 blanks.
    const std::string head = "  bukiva " + std::string(command.name) +
                             std::string(name_width - command.name.size() + 1, ' ');
    out += head;
    AppendIndented(out, command.synopsis, head.size());
  }
  out += kProgramTail;
  return out;
}

std::string CommandHelp(const SubCommand& command) {
  const std::string head = "Aufruf: bukiva " + std::string(command.name) + " ";
  std::string out = head;
  AppendIndented(out, command.synopsis, head.size());
  out += '\n';
  out += command.about;
  for (const OptionSpec& option : command.options) AppendOption(out, option);
  AppendOption(out, kHelpOption);
  out += '\n';
  out += command.closing;
  return out;
}

}  // namespace bukiva::cli
