// import: cards from csv, tsv or json appended to a catalogue, all or nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "files/card_appender.hh"
#include "files/card_record.hh"
#include "files/catalogue_file_set.hh"
#include "files/catalogue_files.hh"
#include "files/catalogue_lock.hh"
#include "files/run_time_error.hh"
#include "cli/bibtex_reader.hh"
#include "cli/catalogue_access.hh"
#include "cli/cli_error.hh"
#include "cli/columns.hh"
#include "cli/commands.hh"
#include "text/import_value.hh"
#include "cli/table_reader.hh"
#include "text/cp437.hh"
#include "text/shown_text.hh"

namespace bukiva::cli {
namespace {

std::string FormatOfInput(const std::string& name) {
  const size_t dot = name.rfind('.');
  const size_t slash = name.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "csv";
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension == "tsv" || extension == "tab") return "tsv";
  if (extension == "json") return "json";
  if (extension == "jsonl" || extension == "ndjson") return "jsonl";
  if (extension == "bib" || extension == "bibtex") return "bibtex";
  return "csv";
}

bool ReadMarkValue(std::string_view value, bool& marked) {
  std::string folded;
  for (char c : value) {
    if (c != ' ') folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  if (folded == "1" || folded == "true" || folded == "ja" || folded == "x" || folded == "wahr") {
    marked = true;
    return true;
  }
  marked = false;
  return folded.empty() || folded == "0" || folded == "false" || folded == "nein" ||
         folded == "falsch";
}

// Turns the rows of a table into cards: the header picks the columns, each value is checked
// and converted, every change is reported.
class RowImporter {
 public:
  RowImporter(CardAppender& appender, int32_t last_index, std::string row_word)
      : appender_(appender), last_index_(last_index), row_word_(std::move(row_word)) {}

  void Take(const TableRow& row) {
    if (!header_done_) {
      Header(row);
      return;
    }
    CardRecord card;
    std::array<int, kFieldCount> rank;
    rank.fill(1 << 20);
    bool marked = false;
    if (row.values.size() > columns_.size() && !reported_extra_) {
      Report(row.line, "", "mehr Werte als Spalten; die übrigen werden übergangen");
      reported_extra_ = true;
    }
    for (size_t i = 0; i < row.values.size() && i < columns_.size(); ++i) {
      const ColumnMeaning& column = columns_[i];
      const std::string_view value = StripSpreadsheetQuoting(row.values[i]);
      if (column.kind == ColumnMeaning::kMark) {
        if (!ReadMarkValue(value, marked)) {
          Report(row.line, "Markiert", Quoted(value) + " nicht lesbar, gilt als 0");
        }
        continue;
      }
      if (column.kind != ColumnMeaning::kField || value.empty()) continue;
      if (column.rank >= rank[column.field]) continue;
      rank[column.field] = column.rank;
      const int max = kFieldMaximum[column.field];
      ImportedValue imported = ImportValue(value, max, latin_);
      if (imported.transliterated || imported.cut) {
        std::string what =
            Quoted(value) + " wird zu " + Quoted(Utf8FromCp437(imported.cp437)) + " (";
        if (imported.transliterated) what += "Zeichen ersetzt";
        if (imported.transliterated && imported.cut) what += ", ";
        if (imported.cut) what += "gekürzt auf " + std::to_string(max) + " Zeichen";
        Report(row.line, std::string(FieldLabel(column.field)), what + ")");
      }
      card.fields[column.field] = std::move(imported.cp437);
    }
    // The limit of new cards: one more is accepted while the catalogue holds at most 200000.
    if (static_cast<int64_t>(last_index_) + 1 + appender_.added() > kCardLimit) {
      throw CliError("Sollwert von 200.000 Karten erreicht ! (" + row_word_ + " " +
                     std::to_string(row.line) + ")");
    }
    appender_.Add(card, marked);
  }

 private:
  void Header(const TableRow& row) {
    header_done_ = true;
    bool any_field = false;
    for (const std::string& name : row.values) {
      const ColumnMeaning meaning = MatchColumn(name);
      if (meaning.kind == ColumnMeaning::kUnknown && !name.empty()) {
        Tell("Spalte " + Quoted(name) + " unbekannt, wird übergangen");
      }
      any_field = any_field || meaning.kind == ColumnMeaning::kField;
      columns_.push_back(meaning);
    }
    if (!any_field) {
      throw CliError("keine bekannte Spalte in der Kopfzeile (erwartet z. B. Autor, Titel)");
    }
  }

  void Report(int line, const std::string& field, const std::string& what) {
    const std::string where = row_word_ + " " + std::to_string(line);
    TellLine(field.empty() ? where + ": " + what : where + ", Feld " + field + ": " + what);
  }

  CardAppender& appender_;
  int32_t last_index_;
  std::string row_word_;
  bool header_done_ = false;
  bool reported_extra_ = false;
  std::vector<ColumnMeaning> columns_;
  Transliteration latin_;
};

}  // namespace

InputFile ReadInput(const std::string& name) {
  const int fd = name == "-" ? 0 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw CliError(name + ": " + ErrnoReason(errno));
  const auto fail = [&](int err) {
    if (fd != 0) ::close(fd);
    throw CliError((name == "-" ? "Standardeingabe" : name) + ": " + ErrnoReason(err));
  };
  // A file is read in one piece of its own size; a pipe in growing steps.
  struct stat st;
  size_t capacity = 1 << 20;
  if (::fstat(fd, &st) != 0) fail(errno);
  if (S_ISREG(st.st_mode)) capacity = static_cast<size_t>(st.st_size) + 1;
  if (S_ISDIR(st.st_mode)) fail(EISDIR);
  InputFile input{{}, FileId{st.st_dev, st.st_ino}};
  std::string& text = input.text;
  text.resize(capacity);
  size_t used = 0;
  for (;;) {
    if (used == text.size()) text.resize(text.size() * 2);
    const ssize_t n = ::read(fd, text.data() + used, text.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno);
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  if (fd != 0) ::close(fd);
  text.resize(used);
  return input;
}

int RunImport(const ImportOptions& options) {
  const std::string format = options.format.empty() ? FormatOfInput(options.input) : options.format;
  if (format == "isbn") return RunIsbnImport(options);
  if (format != "csv" && format != "tsv" && format != "json" && format != "jsonl" &&
      format != "bibtex") {
    throw CliError("Unbekanntes Format " + Quoted(format) +
                   " (csv, tsv, json, jsonl, bibtex oder isbn)");
  }
  const std::string shown_input = options.input == "-" ? "Standardeingabe" : options.input;
  const InputFile input = ReadInput(options.input);
  const std::string_view text = WithoutBom(input.text);

  const std::string card_file = EnterCatalogueDirectory(options.catalogue);
  RequireCatalogue(card_file, options.catalogue, /*may_be_new=*/true);
  for (const std::optional<FileId>& own : IdsOfCatalogueFiles(card_file)) {
    if (own && *own == input.id) {
      throw CliError(shown_input + ": ist eine Datei der Kartei " + options.catalogue +
                     " selbst; nichts geschrieben");
    }
  }
  // A new catalogue gets its card file first, so there is a file to lock.
  bool created_card_file = false;
  if (!options.dry_run) {
    try {
      created_card_file = CreateCardFileWhenMissing(card_file);
    } catch (const RunTimeError& error) {
      throw CliError(card_file + ": " + ErrnoReason(error.system_error));
    }
  }
  const auto forget_new_card_file = [&] {
    try {
      if (created_card_file) RemoveFile(card_file);
    } catch (const RunTimeError&) {
      // The failure that ends the import is the one reported.
    }
  };
  const CatalogueLock lock = LockCatalogue(
      card_file, options.catalogue, options.dry_run ? LockKind::Shared : LockKind::Exclusive);
  int32_t last_index = -1;
  try {
    // Again under the lock: what another program did before it counts.
    RequireCatalogue(card_file, options.catalogue, /*may_be_new=*/true);
    if (CatalogueExists(card_file)) last_index = ReadLastIndex(card_file);
    RequireMarkFile(card_file, options.catalogue, last_index);
  } catch (const RunTimeError& error) {
    forget_new_card_file();
    throw CliError(CatalogueFiles::Of(card_file).count + ": " + RunTimeReason(error.code));
  } catch (...) {
    forget_new_card_file();
    throw;
  }

  CardAppender appender(card_file, last_index, options.dry_run, created_card_file);
  RowImporter importer(appender, last_index, format == "json" ? "Eintrag" : "Zeile");
  // The readers call back through C code (libcsv): failures are carried past it, not thrown.
  std::exception_ptr failure;
  const RowSink sink = [&](const TableRow& row) {
    if (failure) return;
    try {
      importer.Take(row);
    } catch (...) {
      failure = std::current_exception();
    }
  };
  std::optional<ReadFailure> unreadable;
  if (format == "csv") {
    unreadable = ReadCsv(text, options.delimiter ? *options.delimiter : DetectDelimiter(text), sink);
  } else if (format == "tsv") {
    unreadable = ReadTsv(text, sink);
  } else if (format == "bibtex") {
    std::vector<std::string> notes;
    unreadable = ReadBibtex(text, sink, &notes);
    for (const std::string& note : notes) Tell(note);
  } else {
    unreadable = ReadJson(text, format == "jsonl", sink);
  }
  try {
    if (unreadable && !failure) {
      throw CliError(shown_input + ": " + (format == "json" ? "Eintrag " : "Zeile ") +
                     std::to_string(unreadable->line) + ": " + unreadable->reason +
                     "; nichts übernommen");
    }
    if (failure) std::rethrow_exception(failure);
    appender.Commit();
  } catch (...) {
    for (const std::string& path : appender.Rollback()) Tell(path + ": nicht zurückgesetzt");
    forget_new_card_file();
    try {
      throw;
    } catch (const NoSpaceForCards&) {
      throw CliError("Kein Platz auf Datenträger !");
    }
  }
  if (options.dry_run) {
    Tell("Probelauf: " + std::to_string(appender.added()) + " Karten würden an " +
         options.catalogue + " angefügt, nichts geschrieben");
  } else {
    Tell(std::to_string(appender.added()) + " Karten an " + options.catalogue + " angefügt");
  }
  return 0;
}

}  // namespace bukiva::cli
