/*
 * Prepares the target of an import: it enters and checks the catalogue, refuses one of its own
 * files as input, and can create the card file and take it away again.
 */
#include "cli/import_target.hh"

#include <optional>
#include <utility>

#include "cli/catalogue_access.hh"
#include "cli/cli_error.hh"
#include "files/catalogue_file_set.hh"
#include "files/catalogue_files.hh"
#include "files/run_time_error.hh"

namespace bukiva::cli {

std::string EnterImportTarget(const InputFile& input, const std::string& shown_input,
                              const std::string& catalogue) {
  const std::string card_file = EnterCatalogueDirectory(catalogue);
  RequireCatalogue(card_file, catalogue, /*may_be_new=*/true);
  for (const std::optional<FileId>& own : IdsOfCatalogueFiles(card_file)) {
    // Files are compared by id and not by name; an entry without an id matches nothing.
    if (own && *own == input.id) {
      throw CliError(shown_input + ": ist eine Datei der Kartei " + catalogue +
                     " selbst; nichts geschrieben");
    }
  }
  return card_file;
}

NewCardFile::NewCardFile(std::string card_file, bool make) : card_file_(std::move(card_file)) {
  if (!make) return;
  try {
    created_ = CreateCardFileWhenMissing(card_file_);
  } catch (const RunTimeError& error) {
    throw CliError(card_file_ + ": " + ErrnoReason(error.system_error));
  }
}

void NewCardFile::Forget() noexcept {
  try {
    // Only a file this object made is removed: created_ stays false in a dry run.
    if (created_) RemoveFile(card_file_);
  } catch (const RunTimeError&) {
  }
}

}  // namespace bukiva::cli
