// export: every card (or the marked ones) in one of the exchange formats.
#include <unistd.h>

#include <functional>
#include <optional>

#include "files/catalogue_check.hh"
#include "files/catalogue_file_set.hh"
#include "files/catalogue_files.hh"
#include "files/catalogue_lock.hh"
#include "files/run_time_error.hh"
#include "cli/catalogue_access.hh"
#include "cli/cli_error.hh"
#include "cli/commands.hh"
#include "cli/output.hh"
#include "cli/table_writer.hh"
#include "cli/workbook_writer.hh"
#include "text/cp437.hh"
#include "text/shown_text.hh"

namespace bukiva::cli {

namespace {

// A name beside the refused one that belongs to no catalogue: KATALOG.bib gives
// KATALOG-export.bib.
std::string OtherName(const std::string& name) {
  const size_t slash = name.rfind('/');
  // The search starts after the last slash, so a dot in a directory name is not taken for the
  // start of the extension.
  const size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
  // Cut at the first dot but continued from the last: KATALOG.x.bib gives KATALOG-export.bib. The
  // name must contain a dot, since substr throws for a position past the end.
  return name.substr(0, dot) + "-export" + name.substr(name.rfind('.'));
}

}  // namespace

OutputFile::OutputFile(const std::string& name) {
  if (name == "-") {
    shown_ = "Standardausgabe";
    return;
  }
  shown_ = name;
  // The name as typed is tested before the replacement is set up, so a refused name never gets
  // that far.
  if (IsCatalogueFileName(name)) {
    throw CliError(name + ": Name einer Datei einer Kartei; bitte einen anderen wählen, etwa " +
                   OtherName(name));
  }
  try {
    replacement_.emplace(name);
  } catch (const RunTimeError& error) {
    throw CliError(name + ": " + RunTimeReason(error.code));
  }
  // Through a symbolic link, the file replaced is the one it points to.
  if (IsCatalogueFileName(replacement_->target())) {
    throw CliError(name + ": zeigt auf eine Datei einer Kartei; bitte einen anderen Namen wählen");
  }
}

void OutputFile::RefuseCatalogueFiles(const std::string& card_file) const {
  if (!replacement_) return;
  const std::optional<FileId> output = IdOf(replacement_->target());
  // Without an id there is no existing file that could be one of the catalogue's.
  if (!output) return;
  for (const std::optional<FileId>& own : IdsOfCatalogueFiles(card_file)) {
    // Comparing ids rather than names also catches a hard link, which the name tests in the
    // constructor cannot see. Entries without an id are passed over.
    if (own && *own == *output) {
      throw CliError(shown_ + ": ist eine Datei der Kartei selbst; nichts geschrieben");
    }
  }
}

void OutputFile::Commit() {
  // Standard output has no replacement: what was written there is already out and cannot be held
  // back.
  if (!replacement_) return;
  try {
    replacement_->Commit();
  } catch (const RunTimeError& error) {
    throw CliError(shown_ + ": " + RunTimeReason(error.code));
  }
}

namespace {

// The heading of the web page: "Kartei BUKIVA", the name as valid UTF-8.
std::string CatalogueTitle(const std::string& card_file) {
  const std::string stem = card_file.substr(0, card_file.find('.'));
  std::string title = "Kartei ";
  size_t pos = 0;
  while (const std::optional<char32_t> ch = NextUtf8(stem, pos)) AppendUtf8(title, *ch);
  return title;
}

// The cards to export, in order.
void ForEachExported(CatalogueScan& scan, bool marked_only,
                     const std::function<void(const CardView&)>& visit) {
  // Both the workbook and the text formats go through this filter, so the same options export the
  // same cards in each.
  scan.ForEach([&](const CardView& card) {
    if (!marked_only || card.marked) visit(card);
  });
}

}  // namespace

int RunExport(const ExportOptions& options) {
  const bool xlsx = options.format == "xlsx";
  const bool workbook = xlsx || options.format == "ods";
  const std::optional<Format> format = FormatByName(options.format);
  // The two workbook formats have their own writers and skip the Format test. "text" is a known
  // Format but is refused here, as it is no exchange format.
  if (!workbook && (!format || *format == Format::kText)) {
    throw CliError("Unbekanntes Format " + Quoted(options.format) +
                   " (csv, tsv, json, jsonl, bibtex, xlsx, ods oder html)");
  }
  // A zip archive on the terminal helps nobody and may upset it; a pipe or a file is fine.
  if (workbook && options.output == "-" && ::isatty(1)) {
    throw CliError(options.format + " ist ein Binärformat und nicht für das Terminal: "
                   "-o DATEI angeben oder die Ausgabe umleiten");
  }
  // Opened before the change of directory, so that "-o liste.csv" lands where the user called the
  // program, not beside the catalogue.
  OutputFile file(options.output);
  const std::string card_file = EnterCatalogueDirectory(options.catalogue);
  const CatalogueLock lock = LockCatalogue(card_file, options.catalogue, LockKind::Shared);
  CatalogueScan scan(card_file, options.catalogue);
  // Needs the catalogue's directory as the current one and has to come before anything is written.
  file.RefuseCatalogueFiles(card_file);
  BlockOutput out(file.fd(), file.shown_name());

  if (workbook) {
    // The writer collects the rows and gets the output only at Finish, so there are no separators
    // or interim writes as in the text formats below.
    const auto writer = xlsx ? MakeXlsxWriter() : MakeOdsWriter();
    ForEachExported(scan, options.marked, [&](const CardView& card) { writer->Row(card); });
    writer->Finish(out);
    file.Commit();
    return 0;
  }

  WriterOptions writer_options;
  writer_options.delimiter = options.delimiter;
  writer_options.bom = options.bom;
  writer_options.title = CatalogueTitle(card_file);
  // The format is set here: a missing one was refused above unless it was a workbook, and that
  // branch has returned.
  const auto writer = MakeWriter(*format, writer_options);
  writer->Begin(out.buffer());
  bool any = false;
  ForEachExported(scan, options.marked, [&](const CardView& card) {
    // A separator goes before each card but the first: three cards give row, separator, row,
    // separator, row. End learns through the same flag whether there were any rows.
    if (any) out.buffer() += writer->Separator();
    writer->Row(out.buffer(), card);
    any = true;
    out.Ready();
  });
  writer->End(out.buffer(), any);
  // The buffer must be out before Commit puts the file in place. If writing throws, Commit is not
  // reached and an existing file stays as it was.
  out.Flush();
  file.Commit();
  return 0;
}

}  // namespace bukiva::cli
