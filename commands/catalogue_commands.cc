#include "commands/catalogue_commands.hh"

#include <array>

#include "commands/ask_file_name.hh"
#include "commands/card_commands.hh"
#include "commands/card_display.hh"
#include "commands/catalogue_guard.hh"
#include "files/catalogue_check.hh"
#include "files/catalogue_file_set.hh"
#include "files/catalogue_files.hh"
#include "editing/card_form.hh"
#include "menus/file_picker.hh"
#include "text/cp437.hh"

namespace bukiva {

namespace {

std::string PickInCurrentDirectory(App& app, const std::string& mask, const FileNote& note = {}) {
  std::string directory = CurrentDirectory();
  // Removed under the program (from the shell, say): it cannot be listed.
  if (directory.empty()) return "";
  ShowPickerKeyHelp(app.screen);
  app.file_picker.ResetToStandard(app.screen.Monochrome());
  return PickFile(app.screen, app.keyboard, app.file_picker, directory, mask, note);
}

std::string PickOverSavedScreen(App& app, const std::string& mask, const FileNote& note = {}) {
  const ScreenSnapshot saved = app.screen.SaveAll();
  const std::string result = PickInCurrentDirectory(app, mask, note);
  app.screen.RestoreAll(saved);
  return result;
}

// The picker's word on a file listed as a card file that is none (a BibTeX export named like
// the catalogue, a card file copied without its count file).
std::string CardFileNote(const std::string& name) {
  return ClassifyCardFile(name) == CardFileKind::kCatalogue ? "" : "keine Kartei";
}

// A picked file that is no card file is never opened or deleted as a catalogue: its text would
// show as cards, and its companions may belong to another catalogue.
bool RefuseNoCardFile(App& app, const std::string& picked) {
  if (ClassifyCardFile(picked) == CardFileKind::kCatalogue) return false;
  app.keyboard.Beep();
  app.Message(Cp("Die gewählte Datei ist keine Kartei !"));
  return true;
}

void RefuseExisting(App& app) {
  app.keyboard.Beep();
  app.Message(Cp("Die Datei existiert bereits !"));
}

void RefuseName(App& app) {
  app.keyboard.Beep();
  app.Message(Cp("Ungültiger Dateiname !"));
}

}  // namespace

std::string FormCatalogueName(std::string_view typed, std::string_view extension) {
  // A directory part ("../X") or nothing before the dot (".X") would make a file elsewhere or
  // a hidden ".BIB".
  if (typed.find('/') != std::string_view::npos || typed.empty() || typed.front() == '.') {
    return "";
  }
  const size_t dot = typed.find('.');
  if (dot == std::string_view::npos) return std::string(typed) + "." + std::string(extension);
  return std::string(typed.substr(0, dot + 1)) + std::string(extension);
}

void ShowPickerKeyHelp(Screen& screen) {
  screen.WriteAt(1, 25, 7, 0, std::string(kScreenColumns, ' '));
  screen.WriteAt(1, 25, 7, 0, Cp(" ↑↓=Auswahl  <┘=Auswahl  Esc=Abbruch"));
}

void LoadCatalogue(App& app) {
  const std::string result = PickOverSavedScreen(app, "*.BIB", CardFileNote);
  if (result == kPickEscape) return;
  if (!result.empty() && RefuseNoCardFile(app, result)) return;
  app.session.OpenCatalogue(result, CurrentDirectory());
  app.session.current_card = 0;
  ShowCard(app, 0);
}

void ShowDirectory(App& app) { PickOverSavedScreen(app, "*.*"); }

void NewCatalogue(App& app) {
  CatalogueSession& s = app.session;
  const FileNameAnswer answer = AskFileName(app, Cp("Name der neuen Datei"));
  if (answer.NoName()) return;
  const std::string name = FormCatalogueName(answer.DiskName(), "BIB");
  if (name.empty()) {
    RefuseName(app);
    return;
  }
  if (FileExists(name)) {
    RefuseExisting(app);
    return;
  }
  if (RefuseWriteProtected(app, name)) return;
  s.OpenCatalogue(name, CurrentDirectory());
  ClearCardForm(app.screen);
  // Card and mark file come with the first stored card.
  WriteLastIndex(name, -1);
  ShowEmptyCatalogueNotice(app);
  NewCard(app);
}

void DeleteCatalogue(App& app) {
  CatalogueSession& s = app.session;
  // Taken before the picker may change the directory the open catalogue's name is relative to.
  const CatalogueFileIds open_files =
      s.CatalogueOpen() ? IdsOfCatalogueFiles(s.CardFile()) : CatalogueFileIds{};
  app.nested.Open(1, 1, kScreenColumns, kScreenRows, 0, 0, 0, "", false, false);
  const std::string result = PickInCurrentDirectory(app, "*.BIB", CardFileNote);
  app.nested.Close();
  if (result == kPickEscape || result.empty()) return;
  // The same file may come back under another form of its name.
  if (SharesFiles(open_files, result)) {
    app.keyboard.Beep();
    app.Message(Cp("Die aktuelle Datei kann nicht gelöscht werden !"));
    return;
  }
  if (RefuseNoCardFile(app, result) || RefuseWriteProtected(app, result)) return;
  if (app.AskYesNo(Cp(" Wollen Sie die Datei wirklich löschen ? ")) != Answer::kYes) return;
  const CatalogueGuard guard(app, result, LockKind::Exclusive);
  if (!guard) return;
  DeleteCatalogueFiles(result);
}

void RenameCatalogue(App& app) {
  CatalogueSession& s = app.session;
  if (!RequireChangeableCatalogue(app)) return;
  const FileNameAnswer answer = AskFileName(app, Cp("Neuer Name der Datei"));
  if (answer.NoName()) return;
  if (FormCatalogueName(answer.DiskName(), "BIB").empty()) {
    RefuseName(app);
    return;
  }
  CatalogueGuard guard(app, LockKind::Exclusive);
  if (!guard) return;

  std::array<std::string, 3> to;
  constexpr std::array<const char*, 3> kExtensions = {"BIB", "MAR", "TAG"};
  for (size_t i = 0; i < to.size(); ++i) {
    // The catalogue stays in its own directory, wherever the process has gone since.
    to[i] = s.InCatalogueDirectory(FormCatalogueName(answer.DiskName(), kExtensions[i]));
  }
  if (RenameCatalogueFiles(s.CardFile(), to) == RenameOutcome::kNameTaken) {
    RefuseExisting(app);
    return;
  }
  s.catalogue_name = FormCatalogueName(answer.DiskName(), "BIB");
  guard.Release();
  ClearCardForm(app.screen);
  s.current_card = 0;
  ShowCard(app, 0);
}

}  // namespace bukiva
