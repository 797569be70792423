#include "cli/catalogue_access.hh"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "files/catalogue_files.hh"
#include "files/run_time_error.hh"
#include "files/slot_reader.hh"
#include "cli/cli_error.hh"

namespace bukiva::cli {

std::string EnterCatalogueDirectory(const std::string& catalogue) {
  if (catalogue.empty()) throw CliError("Kein Kartei-Name angegeben");
  const size_t slash = catalogue.rfind('/');
  std::string name = catalogue;
  if (slash != std::string::npos) {
    const std::string directory = slash == 0 ? "/" : catalogue.substr(0, slash);
    name = catalogue.substr(slash + 1);
    if (::chdir(directory.c_str()) != 0) {
      throw CliError(directory + ": " + ErrnoReason(errno));
    }
  }
  if (name.empty() || name == "." || name == "..") {
    throw CliError(catalogue + ": kein Kartei-Name");
  }
  if (name.find('.') == std::string::npos) name += ".BIB";
  return ResolveFileName(name);
}

bool CatalogueExists(const std::string& card_file) {
  return FileExists(CatalogueFiles::Of(card_file).count);
}

CatalogueLock LockCatalogue(const std::string& card_file, const std::string& shown_name,
                            LockKind kind) {
  return CatalogueLock::Acquire(card_file, kind, [&shown_name](bool first) {
    if (first) {
      std::fprintf(stderr, "bukiva: %s wird von einem anderen Programm bearbeitet, warte ...\n",
                   shown_name.c_str());
    }
    return true;
  });
}

CatalogueScan::CatalogueScan(const std::string& card_file, const std::string& shown_name,
                             bool lenient)
    : card_file_(card_file) {
  const CatalogueFiles files = CatalogueFiles::Of(card_file);
  if (!CatalogueExists(card_file)) {
    throw CliError(shown_name + ": Kartei nicht gefunden (keine Zähldatei " + files.count + ")");
  }
  try {
    last_index_ = ReadLastIndex(card_file);
  } catch (const RunTimeError& error) {
    throw CliError(files.count + ": " + RunTimeReason(error.code));
  }
  if (last_index_ < -1) throw CliError(files.count + ": ungültige Kartenzahl");
  const int64_t card_bytes = SizeOfFile(files.card);
  card_slots_ = card_bytes < 0 ? 0 : card_bytes / kSlotBytes;
  const int64_t mark_bytes = SizeOfFile(files.mark);
  mark_records_ = mark_bytes < 0 ? -1 : mark_bytes / kMarkRecordBytes;
  if (last_index_ < 0 || lenient) return;
  const int64_t cards = static_cast<int64_t>(last_index_) + 1;
  if (card_slots_ < cards) {
    throw CliError(card_file + ": Kartendatei kürzer als die " + std::to_string(cards) +
                   " Karten der Zähldatei");
  }
  if (mark_records_ < cards) {
    std::fprintf(stderr, "bukiva: %s: Markierungsdatei fehlt oder ist zu kurz; "
                 "fehlende Marken gelten als 0\n", shown_name.c_str());
  }
}

void CatalogueScan::ForEach(const std::function<void(const CardView&)>& visit) {
  const int32_t last = static_cast<int32_t>(std::min<int64_t>(last_index_, card_slots_ - 1));
  if (last < 0) return;
  // Read only: a write-protected catalogue can still be exported.
  CardFileScanner cards(card_file_, O_RDONLY);
  std::optional<MarkFileScanner> marks;
  if (mark_records_ > 0) marks.emplace(card_file_, /*create_when_missing=*/false, O_RDONLY);
  for (int32_t k = 0; k <= last; ++k) {
    const bool marked = marks && k < mark_records_ && marks->Marked(k);
    visit(CardView{k, marked, cards.Slot(k)});
  }
}

}  // namespace bukiva::cli
