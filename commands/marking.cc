#include "commands/marking.hh"

#include <algorithm>
#include <optional>
#include <vector>

#include "commands/card_display.hh"
#include "commands/catalogue_guard.hh"
#include "files/card_operations.hh"
#include "files/catalogue_files.hh"
#include "files/posix_file.hh"
#include "files/slot_reader.hh"
#include "files/word_match.hh"
#include "commands/search.hh"
#include "text/cp437.hh"

namespace bukiva {

namespace {

constexpr int32_t kMarksPerBlock = 8192;  // 1 MiB of mark records

std::string MarkFileName(const std::string& catalogue_name) {
  return CompanionName(catalogue_name, "MAR");
}

// Creates the mark file empty when there is none; true when it had to.
bool CreateMarkFileWhenMissing(const std::string& catalogue_name) {
  const std::string name = MarkFileName(catalogue_name);
  if (FileExists(name)) return false;
  PosixFile::Create(name).Close();
  return true;
}

// The highest marked index from `from` down to 0, reading blocks that end at the index sought,
// so a backward walk costs no more reads than a forward one.
std::optional<int32_t> LastMarkedAtOrBefore(const std::string& catalogue_name, int32_t from) {
  const PosixFile file = PosixFile::OpenExisting(MarkFileName(catalogue_name));
  std::vector<uint8_t> block;
  for (int32_t end = from; end >= 0;) {
    const int32_t first = std::max(0, end - kMarksPerBlock + 1);
    block.resize(static_cast<size_t>(end - first + 1) * kMarkRecordBytes);
    file.ReadExactly(block.data(), block.size(), RecordOffset(first, kMarkRecordBytes));
    for (int32_t i = end; i >= first; --i) {
      const uint8_t* record = block.data() + static_cast<size_t>(i - first) * kMarkRecordBytes;
      if ((record[0] | (record[1] << 8)) == 1) return i;
    }
    end = first - 1;
  }
  return std::nullopt;
}

}  // namespace

void MarkCurrent(App& app) {
  if (!RequireChangeableCatalogue(app)) return;
  CatalogueSession& s = app.session;
  CatalogueGuard guard(app, LockKind::Exclusive);
  if (!guard) return;
  // A mark file made just now holds no records to compare with.
  const bool created = CreateMarkFileWhenMissing(s.CardFile());
  if (s.mark == 1) {
    app.keyboard.Beep();
    return;
  }
  if (!CardStillAsShown(s, s.card, /*with_mark=*/!created)) {
    guard.Release();
    ReportCardChangedElsewhere(app);
    return;
  }
  WriteMark(s.CardFile(), s.current_card, 1);
  s.mark = 1;
  ShowCard(app, s.current_card);
}

void UnmarkCurrent(App& app) {
  if (!RequireChangeableCatalogue(app)) return;
  CatalogueSession& s = app.session;
  CatalogueGuard guard(app, LockKind::Exclusive);
  if (!guard) return;
  // A mark file made just now holds no records: the card cannot be marked, and reading its
  // record would fail.
  const bool created = CreateMarkFileWhenMissing(s.CardFile());
  if (!created && !CardStillAsShown(s, s.card, /*with_mark=*/true)) {
    guard.Release();
    ReportCardChangedElsewhere(app);
    return;
  }
  const int16_t mark = created ? 0 : ReadMark(s.CardFile(), s.current_card);
  if (mark != 1) {
    app.keyboard.Beep();
    return;
  }
  WriteMark(s.CardFile(), s.current_card, 0);
  s.mark = 0;
  ShowCard(app, s.current_card);
}

void MarkByWord(App& app, int kind) {
  if (!RequireChangeableCatalogue(app)) return;
  CatalogueSession& s = app.session;
  const std::optional<std::string> word = AskSearchWord(app);
  if (s.CatalogueOpen()) ShowCard(app, s.current_card);
  // The check of ShowCard may have closed a catalogue whose files went missing.
  if (!word || !s.CatalogueOpen()) return;
  const CatalogueGuard guard(app, LockKind::Exclusive);
  if (!guard) return;
  const int32_t last_index = ReadLastIndex(s.CardFile());
  if (last_index < 0) return;
  MarkCardsWithWord(s.CardFile(), MarkFields(kind), *word, last_index);
}

void UnmarkAll(const std::string& catalogue_name) { UnmarkAllRecords(catalogue_name); }

void NextMarked(App& app) {
  if (!app.RequireCatalogue()) return;
  CatalogueSession& s = app.session;
  const int32_t last_index = ReadLastIndex(s.CardFile());
  if (!FileExists(MarkFileName(s.CardFile()))) {
    app.Message(Cp("Keine Karte markiert."));
    return;
  }
  if (s.current_card < last_index) {
    MarkFileScanner marks(s.CardFile());
    for (int32_t i = s.current_card + 1; i <= last_index; ++i) {
      if (!marks.Marked(i)) continue;
      marks.Close();
      s.current_card = i;
      ShowCard(app, i);
      return;
    }
  }
  app.Message(Cp("Keine weitere Karte markiert."));
}

void PreviousMarked(App& app) {
  if (!app.RequireCatalogue()) return;
  CatalogueSession& s = app.session;
  if (s.current_card == 0) {
    app.Message(Cp("Anfang der Datei erreicht."));
    return;
  }
  if (!FileExists(MarkFileName(s.CardFile()))) {
    app.Message(Cp("Keine Karte markiert."));
    return;
  }
  if (const std::optional<int32_t> found = LastMarkedAtOrBefore(s.CardFile(), s.current_card - 1)) {
    s.current_card = *found;
    ShowCard(app, *found);
    return;
  }
  app.Message(Cp("Keine Karte gefunden."));
}

}  // namespace bukiva
