// import: cards from csv, tsv or json appended to a catalogue, all or nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "files/card_appender.hh"
#include "files/card_record.hh"
#include "files/catalogue_file_set.hh"
#include "files/catalogue_files.hh"
#include "files/catalogue_lock.hh"
#include "files/run_time_error.hh"
#include "cli/bibtex_reader.hh"
#include "cli/catalogue_access.hh"
#include "cli/cli_error.hh"
#include "cli/commands.hh"
#include "cli/import_target.hh"
#include "cli/pipeline_stage.hh"
#include "cli/row_importer.hh"
#include "cli/table_reader.hh"
#include "files/signal_hold.hh"
#include "text/input_encoding.hh"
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
  if (extension == "xlsx" || extension == "xlsm" || extension == "ods" || extension == "xls") {
    return extension == "xlsm" ? "xlsx" : extension;
  }
  return "csv";
}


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

namespace {

// Spreadsheet files are zip archives (xlsx, ods) or OLE documents (xls), not text: refused
// with the way to a file the import reads.
void RefuseSpreadsheet(const std::string& shown_input, const std::string& kind) {
  throw CliError(shown_input + ": " + kind +
                 " liest import nicht; bitte in der Tabellenkalkulation als CSV (UTF-8) "
                 "speichern (\"Speichern unter\", Dateityp CSV) und die CSV-Datei importieren");
}

bool LooksLikeSpreadsheet(std::string_view bytes) {
  return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4) ||
         bytes.substr(0, 4) == "\xD0\xCF\x11\xE0";
}

InputEncoding EncodingOption(const std::string& name) {
  if (name.empty()) return InputEncoding::kAuto;
  if (const auto encoding = EncodingByName(name)) return *encoding;
  throw CliError("Unbekannte Kodierung " + Quoted(name) + " (utf-8, cp1252, latin1 oder cp437)");
}

void TellLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) TellLine(line);
}

constexpr size_t kBatchRows = 1024;
constexpr int kShownWidthFaults = 10;  // rows of the wrong width named one by one

}  // namespace

int RunImport(const ImportOptions& options) {
  const std::string format = options.format.empty() ? FormatOfInput(options.input) : options.format;
  if (format == "isbn") return RunIsbnImport(options);
  const std::string shown_input = options.input == "-" ? "Standardeingabe" : options.input;
  if (format == "xlsx" || format == "ods" || format == "xls") {
    RefuseSpreadsheet(shown_input, "Tabellen im Format " + format);
  }
  if (format != "csv" && format != "tsv" && format != "json" && format != "jsonl" &&
      format != "bibtex") {
    throw CliError("Unbekanntes Format " + Quoted(format) +
                   " (csv, tsv, json, jsonl, bibtex oder isbn)");
  }
  const InputEncoding encoding = EncodingOption(options.encoding);
  InputFile input = ReadInput(options.input);
  if (LooksLikeSpreadsheet(input.text)) {
    RefuseSpreadsheet(shown_input, "Tabellendateien (xlsx, ods, xls)");
  }
  const DecodedText decoded = DecodeInput(std::move(input.text), encoding);
  if (!decoded.note.empty()) Tell(shown_input + ": " + decoded.note);
  const std::string_view text = WithoutBom(decoded.utf8);

  const std::string card_file = EnterImportTarget(input, shown_input, options.catalogue);
  // A new catalogue gets its card file first, so there is a file to lock.
  NewCardFile new_card_file(card_file, !options.dry_run);
  const CatalogueLock lock = LockCatalogue(
      card_file, options.catalogue, options.dry_run ? LockKind::Shared : LockKind::Exclusive);
  int32_t last_index = -1;
  try {
    // Again under the lock: what another program did before it counts.
    RequireCatalogue(card_file, options.catalogue, /*may_be_new=*/true);
    if (CatalogueExists(card_file)) last_index = ReadLastIndex(card_file);
    RequireMarkFile(card_file, options.catalogue, last_index);
  } catch (const RunTimeError& error) {
    new_card_file.Forget();
    throw CliError(CatalogueFiles::Of(card_file).count + ": " + RunTimeReason(error.code));
  } catch (...) {
    new_card_file.Forget();
    throw;
  }

  // Only csv and tsv rows can lack or add values; a json object or BibTeX entry names its own.
  const bool fixed_width = format == "csv" || format == "tsv";
  RowImporter importer(format == "json" ? "Eintrag" : "Zeile", fixed_width);
  // A signal to end waits while the cards are written, as for every write that must not stop
  // halfway (files/signal_hold.hh); held here, before the stages start, so their threads
  // inherit the hold and the signal comes to this thread once the import has ended. It
  // outlives the appender, whose journal restores the mask it found on the writing thread.
  const SignalHold signals;
  CardAppender appender(card_file, last_index, options.dry_run, new_card_file.created());
  // Three stages, each on its own thread: this one reads the rows, the converter turns them
  // into cards and reports in their order, the writer appends the cards. Batches go back to
  // the stage before once done, to be filled again.
  struct Rows {
    std::vector<TableRow> rows;
    size_t count = 0;
  };
  struct Cards {
    std::vector<std::pair<CardRecord, bool>> cards;
    size_t count = 0;
  };
  PipelineStage<Cards> writer([&appender](Cards& batch) {
    for (size_t i = 0; i < batch.count; ++i) appender.Add(batch.cards[i].first, batch.cards[i].second);
  });
  int64_t cards = 0;
  int wrong_width = 0;
  PipelineStage<Rows> converter([&](Rows& given) {
    Cards out;
    writer.TakeSpare(out);
    out.count = 0;
    for (size_t i = 0; i < given.count; ++i) {
      const TableRow& row = given.rows[i];
      // After a row of the wrong width nothing is imported: only the widths are checked.
      if (wrong_width > 0 && importer.FitsHeader(row)) continue;
      if (out.count == out.cards.size()) out.cards.emplace_back();
      auto& [card, marked] = out.cards[out.count];
      for (std::string& field : card.fields) field.clear();
      RowImporter::Outcome outcome = importer.Convert(row, card);
      if (outcome.wrong_width) {
        out.count = 0;
        if (++wrong_width <= kShownWidthFaults) TellLines(outcome.reports);
        continue;
      }
      TellLines(outcome.reports);
      // The limit of new cards: one more is accepted while the catalogue holds at most 200000.
      if (static_cast<int64_t>(last_index) + 1 + cards > kCardLimit) {
        throw CliError("Sollwert von 200.000 Karten erreicht ! (" + importer.row_word() + " " +
                       std::to_string(row.line) + ")");
      }
      ++cards;
      marked = outcome.marked;
      ++out.count;
    }
    if (out.count > 0) writer.Push(std::move(out));
  });
  bool header_done = false;
  Rows batch;
  // The readers call back through C code (libcsv): failures are carried past it, not thrown.
  std::exception_ptr failure;
  const RowSink sink = [&](TableRow& row) {
    if (failure) return;
    try {
      if (!header_done) {
        importer.TakeHeader(row);
        header_done = true;
        return;
      }
      if (batch.count == 0 && converter.TakeSpare(batch)) batch.count = 0;
      if (batch.count == batch.rows.size()) batch.rows.emplace_back();
      TableRow& kept = batch.rows[batch.count++];
      kept.line = row.line;
      std::swap(kept.values, row.values);  // the reader fills the strings of an earlier row
      if (batch.count == kBatchRows) {
        converter.Push(std::move(batch));
        batch = Rows{};
      }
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
    if (batch.count > 0) converter.Push(std::move(batch));
    converter.Finish();
    if (wrong_width > 0) {
      throw CliError(shown_input + ": " + std::to_string(wrong_width) +
                     (wrong_width == 1 ? " Zeile hat" : " Zeilen haben") +
                     " nicht so viele Werte wie die Kopfzeile Spalten; nichts übernommen");
    }
    writer.Finish();
    appender.Commit();
  } catch (...) {
    // The stages end before the roll-back, so no write is in flight while it cuts back.
    converter.Stop();
    writer.Stop();
    for (const std::string& path : appender.Rollback()) Tell(path + ": nicht zurückgesetzt");
    new_card_file.Forget();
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
