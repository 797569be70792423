// import -f isbn and isbn: cards from the library catalogues by their ISBNs.
#include <cstdio>
#include <unordered_map>

#include "cli/catalogue_access.hh"
#include "cli/cli_error.hh"
#include "cli/commands.hh"
#include "cli/isbn_batch.hh"
#include "cli/output.hh"
#include "cli/table_reader.hh"
#include "cli/table_writer.hh"
#include "files/card_appender.hh"
#include "files/catalogue_files.hh"
#include "files/run_time_error.hh"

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
      std::fprintf(stderr, "%s: %s; trotzdem übernommen\n", entry.where.c_str(), where.c_str());
      continue;
    }
    entry.state = IsbnEntry::kSkipped;
    entry.note = where + "; übergangen (--duplicates übernimmt sie)";
  }
}

int32_t LastIndexOf(const std::string& card_file, const std::string& shown_name) {
  if (!CatalogueExists(card_file)) return -1;
  try {
    return ReadLastIndex(card_file);
  } catch (const RunTimeError& error) {
    throw CliError(shown_name + ": " + RunTimeReason(error.code));
  }
}

// Appends the cards found, in the order of the list, in one write that counts only as a whole.
int32_t AppendFound(const std::vector<IsbnEntry>& entries, const std::string& card_file,
                    const std::string& shown_name) {
  bool created_card_file = false;
  try {
    created_card_file = CreateCardFileWhenMissing(card_file);
  } catch (const RunTimeError& error) {
    throw CliError(card_file + ": " + ErrnoReason(error.system_error));
  }
  const CatalogueLock lock = LockCatalogue(card_file, shown_name, LockKind::Exclusive);
  const int32_t last_index = LastIndexOf(card_file, shown_name);
  CardAppender appender(card_file, last_index, /*dry_run=*/false);
  try {
    for (const IsbnEntry& entry : entries) {
      if (entry.state != IsbnEntry::kFound) continue;
      if (static_cast<int64_t>(last_index) + 1 + appender.added() > kCardLimit) {
        throw CliError("Sollwert von 200.000 Karten erreicht ! (" + entry.where + ")");
      }
      appender.Add(entry.card.card, /*marked=*/false);
    }
    appender.Commit();
  } catch (...) {
    for (const std::string& path : appender.Rollback()) {
      std::fprintf(stderr, "bukiva: %s: nicht zurückgesetzt\n", path.c_str());
    }
    try {
      if (created_card_file) RemoveFile(card_file);
    } catch (const RunTimeError&) {
      // The failure that ends the import is the one reported.
    }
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
  const std::string input = ReadInput(options.input);
  std::vector<IsbnEntry> entries = EntriesOfList(WithoutBom(input));
  const std::string card_file = EnterCatalogueDirectory(options.catalogue);
  // Looked up without holding the catalogue: the lookups may take minutes, in which the
  // full-screen program goes on working. The duplicates are checked again under the lock.
  int32_t seen_last_index = -1;
  {
    const CatalogueLock lock = LockCatalogue(card_file, options.catalogue, LockKind::Shared);
    seen_last_index = LastIndexOf(card_file, options.catalogue);
    SkipDuplicates(entries, IsbnsOf(card_file, options.catalogue), options.duplicates);
  }
  BatchOutcome outcome = LookUpEntries(entries, settings);
  if (options.dry_run) {
    std::fprintf(stderr, "bukiva: Probelauf: %d Karten würden an %s angefügt, nichts geschrieben\n",
                 outcome.found, options.catalogue.c_str());
    return StatusOf(outcome);
  }
  if (!options.duplicates && outcome.found > 0 &&
      LastIndexOf(card_file, options.catalogue) != seen_last_index) {
    // Another program added cards meanwhile: those it added may hold some of these ISBNs.
    const auto in_catalogue = IsbnsOf(card_file, options.catalogue);
    for (IsbnEntry& entry : entries) {
      if (entry.state != IsbnEntry::kFound) continue;
      const auto card = in_catalogue.find(entry.isbn.isbn13);
      if (card == in_catalogue.end()) continue;
      entry.state = IsbnEntry::kSkipped;
      std::fprintf(stderr, "%s: steht inzwischen auf Karte %d; übergangen\n",
                   entry.where.c_str(), card->second);
      --outcome.found;
      ++outcome.missing;
    }
  }
  const int32_t added = outcome.found > 0 ? AppendFound(entries, card_file, options.catalogue) : 0;
  std::fprintf(stderr, "bukiva: %d Karten an %s angefügt\n", added, options.catalogue.c_str());
  return StatusOf(outcome);
}

int RunIsbn(const IsbnOptions& options) {
  const std::optional<Format> format = FormatByName(options.format);
  if (!format || *format == Format::kBibtex) {
    throw CliError("Unbekanntes Format \"" + options.format + "\" (text, csv, tsv, json oder jsonl)");
  }
  const LookupSettings settings = LookupSettingsFor(options.lookup.sources, options.lookup.timeout);
  std::vector<IsbnEntry> entries;
  for (const std::string& isbn : options.isbns) entries.push_back(CheckedEntry("ISBN " + isbn, isbn));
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
