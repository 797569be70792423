#include "commands/export_marked.hh"

#include "commands/ask_file_name.hh"
#include "commands/card_display.hh"
#include "commands/catalogue_commands.hh"
#include "commands/catalogue_guard.hh"
#include "files/card_operations.hh"
#include "files/catalogue_file_set.hh"
#include "files/catalogue_files.hh"
#include "text/cp437.hh"

namespace bukiva {

std::string ExportTargetName(std::string_view typed) { return FormCatalogueName(typed, "BIB"); }

bool ExportWouldOverwrite(const std::string& card_file, const std::string& target_name) {
  return SharesFiles(IdsOfCatalogueFiles(card_file), target_name);
}

void ExportMarked(App& app) {
  CatalogueSession& s = app.session;
  if (!app.RequireCatalogue()) return;
  const FileNameAnswer answer = AskFileName(app, "Name der neuen Datei");
  ShowCard(app, s.current_card);
  if (answer.NoName() || !s.CatalogueOpen()) return;

  const std::string target = ExportTargetName(answer.DiskName());
  if (target.empty()) {
    app.keyboard.Beep();
    app.Message(Cp("Ungültiger Dateiname !"));
    return;
  }
  // Creating the target would truncate a file that is being read, and the open catalogue
  // with it.
  if (ExportWouldOverwrite(s.CardFile(), target)) {
    app.Message(Cp("Die geöffnete Datei kann nicht überschrieben werden !"));
    return;
  }
  if (RefuseWriteProtected(app, target)) return;
  if (FileExists(target) &&
      app.AskYesNo(Cp(" Die Datei existiert bereits ! Überschreiben ? ")) != Answer::kYes) {
    return;
  }

  // The source is read as one state; a catalogue written over is changed under its own lock.
  const CatalogueGuard source(app, LockKind::Shared);
  if (!source) return;
  const CatalogueGuard written(app, target, LockKind::Exclusive);
  if (!written) return;
  ExportMarkedCards(s.CardFile(), target);
}

}  // namespace bukiva
