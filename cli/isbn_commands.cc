// import -f isbn and isbn: cards from the library catalogues by their ISBNs.
#include <unordered_map>

#include "cli/catalogue_access.hh"
#include "cli/cli_error.hh"
#include "cli/commands.hh"
#include "cli/isbn_batch.hh"
#include "cli/output.hh"
#include "cli/table_reader.hh"
#include "cli/table_writer.hh"
#include "files/card_appender.hh"
#include "files/catalogue_file_set.hh"
#include "files/catalogue_files.hh"
#include "files/run_time_error.hh"
#include "text/shown_text.hh"

namespace bukiva::cli {
namespace {

// The exit status of a batch: 2 when no source could be reached at all, 1 when some ISBN did
// not become a card, else 0.
int StatusOf(const BatchOutcome& outcome) {
  if (outcome.any_asked && !outcome.any_reached) return kExitError;
  return outcome.missing > 0 ? kExitFindings : 0;
}

// The entries of a list: one ISBN a line, empty lines and lines starting with "#" passed over.
std::vector<IsbnEntry> EntriesOfList(std::string_view text) {
  std::vector<IsbnEntry> entries;
  int line = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view value = text.substr(start, end - start);
    start = end + 1;
    ++line;
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) {
      value.remove_suffix(1);
    }
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    if (value.empty() || value.front() == '#') continue;
    entries.push_back(CheckedEntry("Zeile " + std::to_string(line), std::string(value)));
  }
  return entries;
}

// The ISBNs of a catalogue's cards (as ISBN-13), each with the number of its first card.
std::unordered_map<std::string, int32_t> IsbnsOf(const std::string& card_file,
                                                 const std::string& shown_name) {
  std::unordered_map<std::string, int32_t> isbns;
  if (!CatalogueExists(card_file)) return isbns;
  CatalogueScan scan(card_file, shown_name);
  scan.ForEach([&](const CardView& card) {
    const IsbnCheck isbn = CheckIsbn(FieldInSlot(card.slot, kIsbn));
    if (isbn.status == IsbnCheck::kValid) isbns.emplace(isbn.isbn13, card.number);
  });
  return isbns;
}

// Passes over the entries whose ISBN the catalogue holds already, or an earlier line of the
// list; duplicates: they are noted and kept.
void SkipDuplicates(std::vector<IsbnEntry>& entries,
                    const std::unordered_map<std::string, int32_t>& in_catalogue, bool duplicates) {
  std::unordered_map<std::string, const IsbnEntry*> in_list;
  for (IsbnEntry& entry : entries) {
    if (entry.state == IsbnEntry::kSkipped) continue;
    const auto [earlier, first] = in_list.emplace(entry.isbn.isbn13, &entry);
    std::string where;
    if (const auto card = in_catalogue.find(entry.isbn.isbn13); card != in_catalogue.end()) {
      where = "steht schon auf Karte " + std::to_string(card->second);
    } else if (!first) {
      where = "steht schon in " + earlier->second->where;
    } else {
      continue;
    }
    if (duplicates) {
      TellLine(entry.where + ": " + where + "; trotzdem übernommen");
      continue;
    }
    entry.state = IsbnEntry::kSkipped;
    entry.note = where + "; übergangen (--duplicates übernimmt sie)";
  }
}

// The last index under the caller's lock, after the same checks as every import: no file of
// the catalogue is missing or of another kind, a catalogue with cards has its mark file.
int32_t CheckedLastIndex(const std::string& card_file, const std::string& shown_name) {
  RequireCatalogue(card_file, shown_name, /*may_be_new=*/true);
  int32_t last_index = -1;
  try {
    if (CatalogueExists(card_file)) last_index = ReadLastIndex(card_file);
  } catch (const RunTimeError& error) {
    throw CliError(CatalogueFiles::Of(card_file).count + ": " + RunTimeReason(error.code));
  }
  RequireMarkFile(card_file, shown_name, last_index);
  return last_index;
}

// Appends the cards found, in the order of the list, in one write that counts only as a whole.
// Under the lock the duplicates are checked again: another program may have added some of
// these books while they were looked up.
int32_t AppendFound(std::vector<IsbnEntry>& entries, BatchOutcome& outcome,
                    const std::string& card_file, const ImportOptions& options) {
  bool created_card_file = false;
  try {
    created_card_file = CreateCardFileWhenMissing(card_file);
  } catch (const RunTimeError& error) {
    throw CliError(card_file + ": " + ErrnoReason(error.system_error));
  }
  const auto forget_new_card_file = [&] {
    try {
      if (created_card_file) RemoveFile(card_file);
    } catch (const RunTimeError&) {
      // The failure that ends the import is the one reported.
    }
  };
  const CatalogueLock lock = LockCatalogue(card_file, options.catalogue, LockKind::Exclusive);
  int32_t last_index = -1;
  std::unordered_map<std::string, int32_t> in_catalogue;
  try {
    last_index = CheckedLastIndex(card_file, options.catalogue);
    if (!options.duplicates) in_catalogue = IsbnsOf(card_file, options.catalogue);
  } catch (...) {
    forget_new_card_file();
    throw;
  }
  CardAppender appender(card_file, last_index, /*dry_run=*/false, created_card_file);
  try {
    for (IsbnEntry& entry : entries) {
      if (entry.state != IsbnEntry::kFound) continue;
      if (const auto card = in_catalogue.find(entry.isbn.isbn13); card != in_catalogue.end()) {
        entry.state = IsbnEntry::kSkipped;
        TellLine(entry.where + ": steht inzwischen auf Karte " + std::to_string(card->second) +
                 "; übergangen");
        --outcome.found;
        ++outcome.missing;
        continue;
      }
      if (static_cast<int64_t>(last_index) + 1 + appender.added() > kCardLimit) {
        throw CliError("Sollwert von 200.000 Karten erreicht ! (" + entry.where + ")");
      }
      appender.Add(entry.card.card, /*marked=*/false);
    }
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
  return appender.added();
}

}  // namespace

int RunIsbnImport(const ImportOptions& options) {
  const LookupSettings settings = LookupSettingsFor(options.lookup.sources, options.lookup.timeout);
  const std::string shown_input = options.input == "-" ? "Standardeingabe" : options.input;
  const InputFile input = ReadInput(options.input);
  std::vector<IsbnEntry> entries = EntriesOfList(WithoutBom(input.text));
  const std::string card_file = EnterCatalogueDirectory(options.catalogue);
  RequireCatalogue(card_file, options.catalogue, /*may_be_new=*/true);
  for (const std::optional<FileId>& own : IdsOfCatalogueFiles(card_file)) {
    if (own && *own == input.id) {
      throw CliError(shown_input + ": ist eine Datei der Kartei " + options.catalogue +
                     " selbst; nichts geschrieben");
    }
  }
  // Looked up without holding the catalogue: the lookups may take minutes, in which the
  // full-screen program goes on working.
  {
    const CatalogueLock lock = LockCatalogue(card_file, options.catalogue, LockKind::Shared);
    CheckedLastIndex(card_file, options.catalogue);
    SkipDuplicates(entries, IsbnsOf(card_file, options.catalogue), options.duplicates);
  }
  BatchOutcome outcome = LookUpEntries(entries, settings);
  if (options.dry_run) {
    Tell("Probelauf: " + std::to_string(outcome.found) + " Karten würden an " +
         options.catalogue + " angefügt, nichts geschrieben");
    return StatusOf(outcome);
  }
  const int32_t added = outcome.found > 0 ? AppendFound(entries, outcome, card_file, options) : 0;
  Tell(std::to_string(added) + " Karten an " + options.catalogue + " angefügt");
  return StatusOf(outcome);
}

int RunIsbn(const IsbnOptions& options) {
  const std::optional<Format> format = FormatByName(options.format);
  if (!format || *format == Format::kBibtex) {
    throw CliError("Unbekanntes Format \"" + options.format + "\" (text, csv, tsv, json oder jsonl)");
  }
  const LookupSettings settings = LookupSettingsFor(options.lookup.sources, options.lookup.timeout);
  std::vector<IsbnEntry> entries;
  for (const std::string& isbn : options.isbns) entries.push_back(CheckedEntry("ISBN " + ShownText(isbn), isbn));
  const BatchOutcome outcome = LookUpEntries(entries, settings);

  WriterOptions writer_options;
  writer_options.text_fields = {kAuthor, kTitle, kPublisher, kYear, kIsbn};
  writer_options.text_width = TerminalWidth();
  const auto writer = MakeWriter(*format, writer_options);
  BlockOutput out(1, "Standardausgabe");
  std::vector<uint8_t> slot(kSlotBytes);
  int32_t shown = 0;
  for (const IsbnEntry& entry : entries) {
    if (entry.state != IsbnEntry::kFound) continue;
    if (shown == 0) writer->Begin(out.buffer());
    if (shown > 0) out.buffer() += writer->Separator();
    EncodeCard(entry.card.card, slot.data());
    writer->Row(out.buffer(), CardView{++shown, false, slot.data()});
    out.Ready();
  }
  const bool text = *format == Format::kText;
  if (shown == 0 && !text) writer->Begin(out.buffer());
  if (shown > 0 || !text) writer->End(out.buffer(), shown > 0);
  out.Flush();
  return StatusOf(outcome);
}

}  // namespace bukiva::cli
