// export: every card (or the marked ones) in one of the exchange formats.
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
#include "text/shown_text.hh"

namespace bukiva::cli {

namespace {

// A name beside the refused one that belongs to no catalogue: KATALOG.bib gives
// KATALOG-export.bib.
std::string OtherName(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
  return name.substr(0, dot) + "-export" + name.substr(name.rfind('.'));
}

}  // namespace

OutputFile::OutputFile(const std::string& name) {
  if (name == "-") {
    shown_ = "Standardausgabe";
    return;
  }
  shown_ = name;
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
  if (!output) return;
  for (const std::optional<FileId>& own : IdsOfCatalogueFiles(card_file)) {
    if (own && *own == *output) {
      throw CliError(shown_ + ": ist eine Datei der Kartei selbst; nichts geschrieben");
    }
  }
}

void OutputFile::Commit() {
  if (!replacement_) return;
  try {
    replacement_->Commit();
  } catch (const RunTimeError& error) {
    throw CliError(shown_ + ": " + RunTimeReason(error.code));
  }
}

int RunExport(const ExportOptions& options) {
  const std::optional<Format> format = FormatByName(options.format);
  if (!format || *format == Format::kText) {
    throw CliError("Unbekanntes Format " + Quoted(options.format) +
                   " (csv, tsv, json, jsonl oder bibtex)");
  }
  OutputFile file(options.output);
  const std::string card_file = EnterCatalogueDirectory(options.catalogue);
  const CatalogueLock lock = LockCatalogue(card_file, options.catalogue, LockKind::Shared);
  CatalogueScan scan(card_file, options.catalogue);
  file.RefuseCatalogueFiles(card_file);

  WriterOptions writer_options;
  writer_options.delimiter = options.delimiter;
  writer_options.bom = options.bom;
  const auto writer = MakeWriter(*format, writer_options);
  BlockOutput out(file.fd(), file.shown_name());
  writer->Begin(out.buffer());
  bool any = false;
  scan.ForEach([&](const CardView& card) {
    if (options.marked && !card.marked) return;
    if (any) out.buffer() += writer->Separator();
    writer->Row(out.buffer(), card);
    any = true;
    out.Ready();
  });
  writer->End(out.buffer(), any);
  out.Flush();
  file.Commit();
  return 0;
}

}  // namespace bukiva::cli
