#include "catalogue/commands/export_marked.hh"

#include <filesystem>

#include "catalogue/commands/ask_file_name.hh"
#include "catalogue/commands/card_display.hh"
#include "catalogue/commands/catalogue_guard.hh"
#include "catalogue/files/catalogue_files.hh"
#include "catalogue/files/slot_reader.hh"
#include "screen/cp437.hh"

namespace bukiva {

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  const bool same = std::filesystem::equivalent(ResolveFileName(a), ResolveFileName(b), error);
  return !error && same;
}

}  // namespace

std::string ExportTargetName(std::string_view typed) {
  const size_t dot = typed.find('.');
  if (dot == std::string_view::npos) return std::string(typed) + ".BIB";
  return std::string(typed.substr(0, dot + 1)) + "BIB";
}

bool ExportWouldOverwrite(const std::string& catalogue_name, const std::string& target_name) {
  const std::string own[] = {catalogue_name, CompanionName(catalogue_name, "TAG"),
                             CompanionName(catalogue_name, "MAR")};
  const std::string target[] = {target_name, CompanionName(target_name, "TAG"),
                                CompanionName(target_name, "MAR")};
  for (const std::string& t : target) {
    for (const std::string& o : own) {
      if (SameFile(t, o)) return true;
    }
  }
  return false;
}

void ExportMarked(App& app) {
  CatalogueSession& s = app.session;
  if (!app.RequireCatalogue()) return;
  const FileNameAnswer answer = AskFileName(app, "Name der neuen Datei");
  ShowCard(app, s.current_card);
  if (answer.NoName() || !s.CatalogueOpen()) return;

  const std::string target = ExportTargetName(answer.DiskName());
  // Creating the target would truncate a file that is being read, and the open catalogue
  // with it.
  if (ExportWouldOverwrite(s.CardFile(), target)) {
    app.Message(Cp("Die geöffnete Datei kann nicht überschrieben werden !"));
    return;
  }
  if (FileExists(target) &&
      app.AskYesNo(Cp(" Die Datei existiert bereits ! Überschreiben ? ")) != 1) {
    return;
  }

  // The source is read as one state; a catalogue written over is changed under its own lock.
  const CatalogueGuard source(app, LockKind::Shared);
  if (!source) return;
  const CatalogueGuard written(app, target, LockKind::Exclusive);
  if (!written) return;
  const int32_t last_index = ReadLastIndex(s.CardFile());
  MarkFileScanner marks(s.CardFile());
  CardFileScanner cards(s.CardFile());
  // An overwritten target is an empty catalogue until its last file is written: a crash midway
  // must not leave an old count naming cards that are no longer there.
  if (FileExists(CompanionName(target, "TAG"))) WriteLastIndex(target, -1);
  RecordFileWriter copies(target, kSlotBytes);
  for (int32_t i = 0; i <= last_index; ++i) {
    if (marks.Marked(i)) copies.AddRecord(cards.Slot(i));
  }
  const int32_t copied = copies.records_written();
  marks.Close();
  cards.Close();
  copies.Finish();

  RecordFileWriter new_marks(CompanionName(target, "MAR"), kMarkRecordBytes);
  for (int32_t j = 0; j < copied; ++j) new_marks.AddMark(1);
  new_marks.Finish();
  WriteLastIndex(target, copied - 1);
}

}  // namespace bukiva
