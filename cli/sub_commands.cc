// The sub-commands of the command line, one record each. A new sub-command is one more record
// here, its run function, its lines in man/bukiva.1 and a test (README.md, "How to add a
// sub-command").
#include <stdexcept>

#include "cli/cli_error.hh"
#include "cli/commands.hh"
#include "cli/sub_command.hh"
#include "text/shown_text.hh"

namespace bukiva::cli {
namespace {

// Takes a tab in three spellings: the two characters backslash and t, the lower-case word tab, or
// the tab itself. Anything else has to be a single byte, so an empty text and a character that
// UTF-8 stores in several bytes are refused.
char DelimiterOf(const std::string& text) {
  if (text == "\\t" || text == "tab" || text == "\t") return '\t';
  // The quote and the line breaks are refused because csv uses them to enclose values and to end
  // rows.
  if (text.size() == 1 && text[0] != '"' && text[0] != '\n' && text[0] != '\r') return text[0];
  throw CliError("Trennzeichen " + Quoted(text) + " ist kein einzelnes Zeichen");
}

// The defaults of PositionalSpec apply here: KARTEI is required and takes one argument. Export and
// check share this list.
constexpr PositionalSpec kCatalogueOnly[] = {{"KARTEI"}};

// The long names here are the keys by which ExportWith asks for the values. A name changed in only
// one of the two places ends in std::logic_error when the sub-command runs. The short name comes
// first, before the comma, as ShortName and LongName expect.
constexpr OptionSpec kExportOptionSpecs[] = {
    {"-f,--format", Takes::kValue, "FORMAT",
     "csv (Vorgabe), tsv, json, jsonl, bibtex, xlsx, ods oder html\n"
     "(xlsx und ods für Tabellenkalkulationen: jedes Feld als Text;\n"
     "html: eine Seite zum Sortieren und Suchen im Browser)"},
    {"--marked", Takes::kNothing, "", "nur die markierten Karten"},
    {"-o,--output", Takes::kValue, "DATEI", "Zieldatei; - oder ohne Angabe: Standardausgabe"},
    {"--delimiter", Takes::kValue, "Z",
     "Trennzeichen für csv, z. B. ';' für Tabellen mit deutschen Einstellungen"},
    {"--bom", Takes::kNothing, "",
     "csv mit Byte-Order-Mark, für Tabellenprogramme, die es brauchen"},
};

int ExportWith(const Arguments& given) {
  ExportOptions options;
  // The default held by the options goes in as the fallback and comes back when the option is
  // absent. Value returns a new string, so the member can be read and assigned in one statement.
  options.format = given.Value("--format", options.format);
  options.marked = given.Given("--marked");
  options.output = given.Value("--output", options.output);
  // The comma is passed as text so that the default and a given value take the same path. An
  // option given with an empty text is not replaced by the comma and makes DelimiterOf throw.
  options.delimiter = DelimiterOf(given.Value("--delimiter", ","));
  options.bom = given.Given("--bom");
  options.catalogue = given.Value("KARTEI");
  return RunExport(options);
}

// The last three options only matter with -f isbn, but they are accepted with the other formats as
// well.
constexpr OptionSpec kImportOptionSpecs[] = {
    {"-f,--format", Takes::kValue, "FORMAT",
     "csv, tsv, json, jsonl, bibtex oder isbn; ohne Angabe nach der\n"
     "Endung von DATEI (.bib für bibtex; isbn nur mit -f)"},
    {"--delimiter", Takes::kValue, "Z",
     "Trennzeichen für csv; ohne Angabe aus der Kopfzeile (, ; oder Tab)"},
    {"--encoding", Takes::kValue, "KODIERUNG",
     "utf-8, cp1252, latin1 oder cp437; ohne Angabe UTF-8,\n"
     "und eine Datei, die kein UTF-8 ist, wird als Windows-1252 gelesen"},
    {"--dry-run", Takes::kNothing, "", "alles prüfen und melden, nichts schreiben"},
    {"--duplicates", Takes::kNothing, "",
     "mit -f isbn: auch ISBN übernehmen, die schon in der Kartei\n"
     "stehen"},
    {"--source", Takes::kValue, "QUELLEN",
     "mit -f isbn: wo nachgeschlagen wird, wie bei bukiva isbn"},
    {"--timeout", Takes::kValue, "SEK", "mit -f isbn: Wartezeit je Anfrage (Vorgabe 10)"},
};
// In a raw string the line breaks and leading blanks are part of the text, so its lines start at
// the margin and the last one ends before the closing bracket, which gives the final line break.
// The text describes how import treats columns, unreadable rows and ISBN lists; a change in that
// behaviour has to be made here too.
constexpr std::string_view kImportAbout =
    R"(Hängt die Karten aus DATEI (- für die Standardeingabe) an das Ende der Kartei an und legt
die Kartei an, wenn es sie noch nicht gibt. Die Spalten werden an ihren Namen erkannt
(deutsch oder englisch, auch "Author l-f", "ISBN13", "Number of Pages", "Year Published",
"Publisher", "Bookshelves"); "Nr" wird übergangen, "Markiert" setzt die Marke. Die Exporte
von Goodreads, LibraryThing (csv, tsv, json), Calibre (csv, json) und Android-Sammlungen
("author_details") werden an ihren Spalten erkannt und Feld für Feld übernommen.
BibTeX-Felder werden nach einer festen Tabelle zugeordnet (man bukiva).
Text anderer Schriften wird in lateinische Buchstaben umschrieben, Zeichen, die Codepage
437 nicht kennt, werden ersetzt, zu lange Werte gekürzt; jede solche Änderung wird
gemeldet. Eine nicht lesbare Zeile oder eine Zeile mit mehr oder weniger Werten, als die
Kopfzeile Spalten hat, bricht ab, bevor etwas geschrieben wird. xlsx- und ods-Dateien
liest import nicht: in der Tabellenkalkulation als CSV (UTF-8) speichern.
Mit -f isbn enthält DATEI eine ISBN je Zeile (wie ein Barcode-Scanner sie schreibt;
Bindestriche und Leerzeichen zählen nicht, leere Zeilen und Zeilen mit # werden
übergangen). Jede ISBN wird nachgeschlagen (nur sie wird gesendet) und wird zu einer
Karte; gemeldet werden falsche Prüfziffern, nicht gefundene ISBN, nicht erreichbare
Quellen und ISBN, die schon in der Kartei stehen.
)";

// The order is that of the command line: the source file first, the catalogue second, as in the
// synopsis.
constexpr PositionalSpec kImportPositionals[] = {{"DATEI"}, {"KARTEI"}};

// Shared by import and isbn. A sub-command that uses it has to declare both --source and
// --timeout, or Find throws. Both values go on as text, empty when not given; the timeout is not
// turned into a number here. They are passed by position, so their order has to follow the fields
// of LookupOptions.
LookupOptions LookupOptionsOf(const Arguments& given) {
  return LookupOptions{given.Value("--source"), given.Value("--timeout")};
}

// Format and encoding have no fallback here: an empty text tells RunImport that the user made no
// choice, and the help promises a guess from the file name or the content in that case.
int ImportWith(const Arguments& given) {
  ImportOptions options;
  options.format = given.Value("--format");
  options.dry_run = given.Given("--dry-run");
  options.duplicates = given.Given("--duplicates");
  options.lookup = LookupOptionsOf(given);
  const std::string delimiter = given.Value("--delimiter");
  // Unlike in export, no comma is filled in. Without a value the member keeps its initial state,
  // so that RunImport can tell a chosen delimiter from one to be found in the header line.
  if (!delimiter.empty()) options.delimiter = DelimiterOf(delimiter);
  options.encoding = given.Value("--encoding");
  options.input = given.Value("DATEI");
  options.catalogue = given.Value("KARTEI");
  return RunImport(options);
}

// --overdue is the one option whose value may be left out, which is why ListWith has to sort out
// what it took.
constexpr OptionSpec kListOptionSpecs[] = {
    {"-f,--format", Takes::kValue, "FORMAT",
     "text (Vorgabe: Tabelle in Terminalbreite), csv, tsv, json, jsonl"},
    {"--sort", Takes::kValue, "FELDER",
     "nach Feldern sortieren, deutsche Wörterbuchreihenfolge;\n"
     "Jahr, Auflage, Seiten und Band nach Zahlenwert"},
    {"--search", Takes::kValue, "TEXT",
     "nur Karten, die TEXT enthalten (Groß-/Kleinschreibung egal,\n"
     "ä/ö/ü auch als ae/oe/ue)"},
    {"--field", Takes::kValue, "FELD", "--search nur in diesem Feld"},
    {"--lent", Takes::kNothing, "", "nur verliehene Karten (Verliehen an ausgefüllt)"},
    {"--borrowed", Takes::kNothing, "", "nur geliehene Karten (Geliehen von ausgefüllt)"},
    {"--overdue", Takes::kOptionalValue, "DATUM",
     "verliehene oder geliehene Karten, deren Rückgabetermin vor DATUM\n"
     "(Vorgabe: heute) liegt; DATUM als T.M.JJJJ, T.M.JJ oder JJJJ-MM-TT"},
    {"--delimiter", Takes::kValue, "Z", "Trennzeichen für csv"},
    {"--bom", Takes::kNothing, "", "csv mit Byte-Order-Mark"},
};
// The parser must not insist on KARTEI, since --overdue may have taken it; ListWith checks for it
// instead.
constexpr PositionalSpec kListPositionals[] = {{"KARTEI", /*required=*/false}};

int ListWith(const Arguments& given) {
  ListOptions options;
  options.format = given.Value("--format", options.format);
  // One value per --sort: a list option would swallow KARTEI after it.
  if (const std::string sort = given.Value("--sort"); !sort.empty()) options.sort.push_back(sort);
  options.search = given.Value("--search");
  options.field = given.Value("--field");
  options.lent = given.Given("--lent");
  options.borrowed = given.Given("--borrowed");
  // Two questions are needed: --overdue without a date gives true and an empty date, which stands
  // for today.
  options.overdue = given.Given("--overdue");
  options.overdue_date = given.Value("--overdue");
  options.delimiter = DelimiterOf(given.Value("--delimiter", ","));
  options.bom = given.Given("--bom");
  options.catalogue = given.Value("KARTEI");
  // "--overdue KARTEI": the option took the catalogue as its date.
  if (options.catalogue.empty() && !options.overdue_date.empty()) {
    // With "list --overdue BUKIVA" the date is "BUKIVA" and the catalogue empty; the name moves
    // over and the emptied date means today again, while options.overdue stays true. With "list
    // --overdue 1.3.2024 BUKIVA" both are filled and nothing moves.
    options.catalogue = options.overdue_date;
    options.overdue_date.clear();
  }
  // Tested only after the move above, or the call with --overdue directly before the catalogue
  // would be refused.
  if (options.catalogue.empty()) {
    throw CliError("KARTEI fehlt; bukiva list --help zeigt den Aufruf");
  }
  return RunList(options);
}

// Lists the kinds of findings, so a new kind of check needs its words here.
constexpr std::string_view kCheckAbout =
    R"(Prüft die drei Dateien der Kartei und meldet jeden Befund in einer Zeile: Zähldatei gegen
die Länge der Kartendatei, zu kurze Markierungsdatei, Längenbytes über dem Höchstwert
eines Feldes, Prüfziffern von ISBN-10 und ISBN-13, Karten mit gleicher ISBN und Karten
mit gleichem Autor und Titel.
)";

// The result of RunCheck is passed on as it is; the closing text in the table gives its meaning as
// 0, 1 or 2.
int CheckWith(const Arguments& given) { return RunCheck(given.Value("KARTEI")); }

constexpr OptionSpec kIsbnOptionSpecs[] = {
    {"-f,--format", Takes::kValue, "FORMAT",
     "text (Vorgabe: Tabelle in Terminalbreite), csv, tsv, json, jsonl"},
    {"--source", Takes::kValue, "QUELLEN",
     "wo nachgeschlagen wird, in dieser Reihenfolge: dnb (Deutsche\n"
     "Nationalbibliothek), openlibrary; none schaltet die Suche ab;\n"
     "Vorgabe BUKIVA_ISBN_SOURCES, sonst dnb,openlibrary"},
    {"--timeout", Takes::kValue, "SEK", "Wartezeit je Anfrage in Sekunden (Vorgabe 10)"},
};
// Takes all arguments left, so no other positional could follow it. Its values are read with
// Values, not Value.
constexpr PositionalSpec kIsbnPositionals[] = {{"ISBN", /*required=*/true, /*many=*/true}};
constexpr std::string_view kIsbnAbout =
    R"(Schlägt die ISBN nach und zeigt die gefundenen Angaben als Karten, wie F5 im
Karteneditor sie einträgt; keine Kartei wird gelesen oder geändert. Gesendet wird nur die
ISBN, an die Quellen in ihrer Reihenfolge, bis eine sie kennt; eine ISBN-10 wird, wenn
nichts gefunden wird, noch als ISBN-13 erfragt.
)";

// The ISBNs are handed over as typed and in their order; nothing is checked or converted at this
// point.
int IsbnWith(const Arguments& given) {
  IsbnOptions options;
  options.format = given.Value("--format", options.format);
  options.lookup = LookupOptionsOf(given);
  options.isbns = given.Values("ISBN");
  return RunIsbn(options);
}

// The order of the records is the order in the general help. Within a record the initialisers have
// to follow the order of the fields in SubCommand, as C++ demands. Options and positionals are
// spans, which own nothing: the arrays they point to have to last as long as the table, so they
// stand at namespace scope and not inside a function.
const SubCommand kSubCommandTable[] = {
    {
        .name = "export",
        .synopsis = "[-f FORMAT] [--marked] [-o DATEI] KARTEI",
        .about = "Schreibt die Karten der Kartei in ein Austauschformat (UTF-8).\n",
        .options = kExportOptionSpecs,
        .positionals = kCatalogueOnly,
        .closing = "csv und tsv geben jeden Wert unverändert weiter, auch \"=1+2\"; eine "
                   "Tabellenkalkulation\nrechnet ihn beim Öffnen aus und nimmt einer ISBN die "
                   "führende Null: dafür xlsx oder ods.\n\n"
                   "Beispiele: bukiva export -f csv -o buecher.csv BUKIVA\n"
                   "           bukiva export -f xlsx -o buecher.xlsx BUKIVA\n",
        .run = ExportWith,
    },
    {
        .name = "import",
        .synopsis = "[-f FORMAT] [--encoding KODIERUNG] [--dry-run] [--duplicates] DATEI KARTEI",
        .about = kImportAbout,
        .options = kImportOptionSpecs,
        .positionals = kImportPositionals,
        .closing = "Rückgabewert mit -f isbn: 0 jede ISBN wurde zur Karte, 1 nicht jede,\n"
                   "2 falscher Aufruf oder keine Quelle erreichbar.\n"
                   "Beispiele: bukiva import buecher.csv BUKIVA\n"
                   "           bukiva import -f isbn gescannt.txt BUKIVA\n",
        .run = ImportWith,
    },
    {
        .name = "list",
        .synopsis = "[-f FORMAT] [--sort FELD[,FELD...]] [--search TEXT] [--field FELD]\n"
                    "[--lent | --borrowed | --overdue [DATUM]] KARTEI",
        .about = "Zeigt Karten der Kartei, ausgewählt und sortiert.\n",
        .options = kListOptionSpecs,
        .positionals = kListPositionals,
        .closing = "Rückgabewert 1, wenn keine Karte passt.\n"
                   "Beispiel: bukiva list --sort Autor,Titel --search goethe BUKIVA\n",
        .run = ListWith,
    },
    {
        .name = "check",
        .synopsis = "KARTEI",
        .about = kCheckAbout,
        .options = {},
        .positionals = kCatalogueOnly,
        .closing = "Rückgabewert: 0 ohne Befund, 1 mit Befunden, 2 bei einem Fehler.\n"
                   "Beispiel: bukiva check BUKIVA\n",
        .run = CheckWith,
    },
    {
        .name = "isbn",
        .synopsis = "[-f FORMAT] [--source QUELLEN] [--timeout SEK] ISBN...",
        .about = kIsbnAbout,
        .options = kIsbnOptionSpecs,
        .positionals = kIsbnPositionals,
        .closing = "Rückgabewert: 0 alle gefunden, 1 nicht alle gefunden, 2 falscher Aufruf oder\n"
                   "keine Quelle erreichbar.\n"
                   "Umgebung: BUKIVA_ISBN_SOURCES, BUKIVA_DNB_URL, BUKIVA_OPENLIBRARY_URL,\n"
                   "BUKIVA_ISBN_TIMEOUT.\n"
                   "Beispiel: bukiva isbn 978-3-15-009900-1\n",
        .run = IsbnWith,
    },
};

}  // namespace

// The span points at the static table and stays valid until the program ends.
std::span<const SubCommand> SubCommands() { return kSubCommandTable; }

// Only the exact name matches, without abbreviations or other capitals. The caller has to handle
// the null pointer for an unknown name; a pointer to a record stays valid and must not be freed.
const SubCommand* FindSubCommand(std::string_view name) {
  for (const SubCommand& command : kSubCommandTable) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// In "-f,--format" the comma is at index 2, so the name starts at 3: "--format". "--marked" has no
// comma and is returned whole.
std::string_view LongName(const OptionSpec& option) {
  const size_t comma = option.names.find(',');
  return comma == std::string_view::npos ? option.names : option.names.substr(comma + 1);
}

// "-f,--format" gives the 2 characters before the comma, "-f". A name without a comma is taken to
// be a long one, so a lone short option would not be recognised as such.
std::string_view ShortName(const OptionSpec& option) {
  const size_t comma = option.names.find(',');
  return comma == std::string_view::npos ? std::string_view() : option.names.substr(0, comma);
}

Arguments::Slot& Arguments::Declare(std::string_view name) {
  // A name declared twice gets the slot it already has, with its contents unchanged. The map keeps
  // its entries in place when others are added, which lets the parser hold on to the reference.
  return slots_.try_emplace(std::string(name)).first->second;
}

const Arguments::Slot& Arguments::Find(std::string_view name) const {
  // The transparent comparison std::less<> lets the map be searched with a string_view, without
  // building a string first.
  const auto slot = slots_.find(name);
  // An undeclared name is thrown, not answered with "not given", so a misspelt name in a run
  // function shows at its first use.
  if (slot == slots_.end()) throw std::logic_error("undeclared argument " + std::string(name));
  return slot->second;
}

bool Arguments::Given(std::string_view name) const { return Find(name).given; }

// The reference points into the slot, so a caller that outlives the Arguments has to copy the
// values, as IsbnWith does.
const std::vector<std::string>& Arguments::Values(std::string_view name) const {
  return Find(name).values;
}

std::string Arguments::Value(std::string_view name, std::string_view fallback) const {
  const Slot& slot = Find(name);
  // The given flag decides, not the text: an option given with an empty value yields the empty
  // text and not the fallback. The result is a copy, so a temporary may serve as fallback.
  return slot.given ? slot.value : std::string(fallback);
}

}  // namespace bukiva::cli
