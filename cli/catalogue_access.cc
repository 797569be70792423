/*
 * Finds the catalogue a command names, checks and locks its files, and visits its cards together
 * with their marks. Entering the directory comes first, since the card file's name it returns is
 * relative to that directory. A scan takes the count and the file sizes once in its constructor
 * and relies on them during the visit. The card file and the mark file are then read as two
 * parallel streams of records, in step with the card index.
 */
#include "cli/catalogue_access.hh"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <span>

#include "files/catalogue_check.hh"
#include "files/catalogue_files.hh"
#include "files/run_time_error.hh"
#include "files/mark_record.hh"
#include "files/read_ahead_file.hh"
#include "cli/cli_error.hh"

namespace bukiva::cli {

// Changes the working directory of the whole process, so relative paths taken before it mean
// something else afterwards. daten/BUECHER enters daten and looks for BUECHER.BIB; /BUECHER enters
// the root directory.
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
  // A name ending in a slash, such as daten/, leaves nothing here.
  if (name.empty() || name == "." || name == "..") {
    throw CliError(catalogue + ": kein Kartei-Name");
  }
  // Any dot counts as the start of an extension, so band.1 stays as it is.
  if (name.find('.') == std::string::npos) name += ".BIB";
  return ResolveFileName(name);
}

bool CatalogueExists(const std::string& card_file) {
  return FileExists(CatalogueFiles::Of(card_file).count);
}

void RequireCatalogue(const std::string& card_file, const std::string& shown_name,
                      bool may_be_new, bool with_partial_slot) {
  const CatalogueFiles files = CatalogueFiles::Of(card_file);
  const std::string count_file = ResolveFileName(files.count);
  const std::string mark_file = ResolveFileName(files.mark);
  std::string refusal;
  // Each case returns or sets refusal, so the throw after the switch has a reason to show; a new
  // kind needs one as well.
  switch (ClassifyCardFile(card_file)) {
    case CardFileKind::kCatalogue:
      return;
    case CardFileKind::kNoCatalogueYet:
      if (may_be_new) return;
      refusal = "Kartei nicht gefunden (keine Zähldatei " + count_file + ")";
      break;
    case CardFileKind::kWrongExtension:
      refusal = "keine Kartei; KARTEI heißt NAME oder NAME.BIB";
      break;
    case CardFileKind::kCardFileNotPlain:
      refusal = "keine Kartei; " + card_file + " ist keine gewöhnliche Datei";
      break;
    case CardFileKind::kNotWholeSlots:
      if (with_partial_slot) return;
      refusal = "keine Kartei; die Länge von " + card_file + " ist kein Vielfaches von " +
                std::to_string(kSlotBytes) + " Bytes";
      break;
    case CardFileKind::kNoCountFile:
      refusal = "keine Kartei; zu " + card_file + " fehlt die Zähldatei " + count_file;
      break;
    case CardFileKind::kCountFileNotPlain:
      refusal = "keine Kartei; die Zähldatei " + count_file + " ist keine gewöhnliche Datei";
      break;
    case CardFileKind::kMarkFileNotPlain:
      refusal = "keine Kartei; die Markierungsdatei " + mark_file + " ist keine gewöhnliche Datei";
      break;
  }
  throw CliError(shown_name + ": " + refusal);
}

void RequireMarkFile(const std::string& card_file, const std::string& shown_name,
                     int32_t last_index) {
  const std::string mark_file = CatalogueFiles::Of(card_file).mark;
  // An empty catalogue, with last index -1, needs no mark file.
  if (last_index < 0 || FileExists(mark_file)) return;
  throw CliError(shown_name + ": Markierungsdatei " + mark_file + " fehlt");
}

CatalogueLock LockCatalogue(const std::string& card_file, const std::string& shown_name,
                            LockKind kind) {
  // The callback returns true each time, so the wait is not given up; first limits the message to
  // one.
  CatalogueLock lock = CatalogueLock::Acquire(card_file, kind, [&shown_name](bool first) {
    if (first) {
      Tell(shown_name + " wird von einem anderen Programm bearbeitet, warte ...");
    }
    return true;
  });
  if (lock.CompletedInterruptedWrite()) {
    std::fprintf(stderr, "bukiva: Eine unterbrochene Änderung der Kartei wurde abgeschlossen.\n");
  }
  return lock;
}

CatalogueScan::CatalogueScan(const std::string& card_file, const std::string& shown_name,
                             bool lenient)
    : card_file_(card_file) {
  const CatalogueFiles files = CatalogueFiles::Of(card_file);
  RequireCatalogue(card_file, shown_name, /*may_be_new=*/false, /*with_partial_slot=*/lenient);
  try {
    last_index_ = ReadLastIndex(card_file);
  } catch (const RunTimeError& error) {
    throw CliError(files.count + ": " + RunTimeReason(error.code));
  }
  // -1 is an empty catalogue; lower values are refused even when lenient.
  if (last_index_ < -1) throw CliError(files.count + ": ungültige Kartenzahl");
  // A missing card file, with a negative size, counts as 0 bytes; for the mark file -1 is kept, to
  // tell a missing file from an empty one.
  card_bytes_ = std::max<int64_t>(SizeOfFile(files.card), 0);
  card_slots_ = card_bytes_ / kSlotBytes;
  const int64_t mark_bytes = SizeOfFile(files.mark);
  mark_records_ = mark_bytes < 0 ? -1 : mark_bytes / kMarkRecordBytes;
  if (last_index_ < 0 || lenient) return;
  RequireMarkFile(card_file, shown_name, last_index_);
  // Widened before adding, since 2147483647 + 1 does not fit in an int32_t.
  const int64_t cards = static_cast<int64_t>(last_index_) + 1;
  if (card_slots_ < cards) {
    throw CliError(card_file + ": Kartendatei kürzer als die " + std::to_string(cards) +
                   " Karten der Zähldatei");
  }
  if (mark_records_ < cards) {
    Tell(shown_name + ": Markierungsdatei ist zu kurz; fehlende Marken gelten als 0");
  }
}

namespace {

// Records of a file read ahead, by index from 0.
class RecordStream {
 public:
  RecordStream(const std::string& name, size_t record_bytes)
      : file_(name, record_bytes), name_(name), record_bytes_(record_bytes) {}
  // Record k; k counts up by one from 0. A file that ends before it: 100.
  const uint8_t* At(int32_t k) {
    // The block starts empty, so k = 0 reads the first one. With 100 records in it, k = 100 reads
    // the next and sets first_ to 100; the file moves on by one block at a time, which is why k
    // may not skip ahead.
    if (static_cast<size_t>(k - first_) >= block_.size() / record_bytes_) {
      first_ = k;
      block_ = file_.Next();
      if (block_.empty()) throw RunTimeError(100, "record missing in " + name_);
    }
    return block_.data() + static_cast<size_t>(k - first_) * record_bytes_;
  }

 private:
  ReadAheadFile file_;
  std::string name_;
  size_t record_bytes_;
  std::span<const uint8_t> block_;
  int32_t first_ = 0;
};

}  // namespace

void CatalogueScan::ForEach(const std::function<void(const CardView&)>& visit) {
  // Last index 9 with 7 whole slots gives 6, so a lenient scan stops at the last whole slot. The
  // cast fits because the minimum is at most last_index_.
  const int32_t last = static_cast<int32_t>(std::min<int64_t>(last_index_, card_slots_ - 1));
  if (last < 0) return;
  // Read only, so that a write-protected catalogue can still be exported; the next blocks are
  // read on a second thread while the cards of the present ones are written out.
  const CatalogueFiles files = CatalogueFiles::Of(card_file_);
  RecordStream cards(files.card, kSlotBytes);
  std::optional<RecordStream> marks;
  if (mark_records_ > 0) marks.emplace(files.mark, kMarkRecordBytes);
  for (int32_t k = 0; k <= last; ++k) {
    // The order of the tests matters: past the end of a short mark file At would throw, so k is
    // compared first and the card counts as unmarked.
    const bool marked = marks && k < mark_records_ && RecordMarked(marks->At(k));
    // The slot pointer leads into the block held at present, so visit has to copy what it wants to
    // keep.
    visit(CardView{k, marked, cards.At(k)});
  }
}

}  // namespace bukiva::cli
