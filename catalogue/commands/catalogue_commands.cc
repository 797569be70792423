#include "catalogue/commands/catalogue_commands.hh"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include "catalogue/commands/ask_file_name.hh"
#include "catalogue/commands/card_commands.hh"
#include "catalogue/commands/card_display.hh"
#include "catalogue/commands/catalogue_guard.hh"
#include "catalogue/files/catalogue_files.hh"
#include "catalogue/files/run_time_error.hh"
#include "editing/card_form.hh"
#include "menus/file_picker.hh"
#include "screen/cp437.hh"

namespace bukiva {

namespace {

// Card file first, then mark file, then count file: the count file goes last when renaming.
constexpr std::array<const char*, 3> kExtensions = {"BIB", "MAR", "TAG"};

struct FileId {
  dev_t device;
  ino_t inode;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> IdOf(const std::string& name) {
  struct stat st;
  if (name.empty() || ::stat(ResolveFileName(name).c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

// The three files of a catalogue, in the order of kExtensions.
std::array<std::string, 3> CatalogueFiles(const std::string& card_file) {
  return {card_file, CompanionName(card_file, "MAR"), CompanionName(card_file, "TAG")};
}

std::array<std::optional<FileId>, 3> CatalogueFileIds(const std::string& card_file) {
  const auto names = CatalogueFiles(card_file);
  return {IdOf(names[0]), IdOf(names[1]), IdOf(names[2])};
}

// True when any file of the chosen catalogue is one of the open catalogue's files.
bool SharesFiles(const std::array<std::optional<FileId>, 3>& open, const std::string& chosen) {
  for (const std::optional<FileId>& id : CatalogueFileIds(chosen)) {
    if (!id) continue;
    for (const std::optional<FileId>& own : open) {
      if (own && *own == *id) return true;
    }
  }
  return false;
}

std::string PickInCurrentDirectory(App& app, const std::string& mask) {
  std::string directory = CurrentDirectory();
  // Removed under the program (from the shell, say): it cannot be listed.
  if (directory.empty()) return "";
  ShowPickerKeyHelp(app.screen);
  app.file_picker.ResetToStandard(app.screen.Monochrome());
  return PickFile(app.screen, app.keyboard, app.file_picker, directory, mask);
}

std::string PickOverSavedScreen(App& app, const std::string& mask) {
  const ScreenSnapshot saved = app.screen.SaveAll();
  const std::string result = PickInCurrentDirectory(app, mask);
  app.screen.RestoreAll(saved);
  return result;
}

void DeleteFile(const std::string& name) {
  const std::string existing = ResolveFileName(name);
  if (::unlink(existing.c_str()) != 0) ThrowErrno(errno, "delete " + existing);
}

void RenameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno(errno, "rename " + from);
}

void RefuseExisting(App& app) {
  app.keyboard.Beep();
  app.Message(Cp("Die Datei existiert bereits !"));
}

}  // namespace

std::string FormCatalogueName(std::string_view typed, std::string_view extension) {
  const size_t dot = typed.find('.');
  if (dot == std::string_view::npos) return std::string(typed) + "." + std::string(extension);
  return std::string(typed.substr(0, dot + 1)) + std::string(extension);
}

void ShowPickerKeyHelp(Screen& screen) {
  screen.WriteAt(1, 25, 7, 0, std::string(kScreenColumns, ' '));
  screen.WriteAt(1, 25, 7, 0, Cp(" ↑↓=Auswahl  <┘=Auswahl  Esc=Abbruch"));
}

void LoadCatalogue(App& app) {
  const std::string result = PickOverSavedScreen(app, "*.BIB");
  if (result == kPickEscape) return;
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
  if (FileExists(name)) {
    RefuseExisting(app);
    return;
  }
  s.OpenCatalogue(name, CurrentDirectory());
  ClearCardForm(app.screen);
  // Card and mark file come with the first stored card.
  WriteLastIndex(name, -1);
  ShowEmptyCatalogueNotice(app);
  NewCard(app);
}

void DeleteCatalogue(App& app) {
  CatalogueSession& s = app.session;
  const auto open_files =
      s.CatalogueOpen() ? CatalogueFileIds(s.CardFile()) : std::array<std::optional<FileId>, 3>{};
  app.ttt.Open(1, 1, kScreenColumns, kScreenRows, 0, 0, 0, "", false, false);
  const std::string result = PickInCurrentDirectory(app, "*.BIB");
  app.ttt.Close();
  if (result == kPickEscape || result.empty()) return;
  // The same file may come back under another form of its name.
  if (SharesFiles(open_files, result)) {
    app.keyboard.Beep();
    app.Message(Cp("Die aktuelle Datei kann nicht gelöscht werden !"));
    return;
  }
  if (app.AskYesNo(Cp(" Wollen Sie die Datei wirklich löschen ? ")) != 1) return;
  const CatalogueGuard guard(app, result, LockKind::Exclusive);
  if (!guard) return;
  DeleteFile(result);
  DeleteFile(CompanionName(result, "TAG"));
  DeleteFile(CompanionName(result, "MAR"));
}

void RenameCatalogue(App& app) {
  CatalogueSession& s = app.session;
  if (!app.RequireCatalogue()) return;
  const FileNameAnswer answer = AskFileName(app, Cp("Neuer Name der Datei"));
  if (answer.NoName()) return;
  CatalogueGuard guard(app, LockKind::Exclusive);
  if (!guard) return;

  const std::array<std::string, 3> old_names = CatalogueFiles(s.CardFile());
  std::array<std::string, 3> from;
  std::array<std::string, 3> to;
  for (size_t i = 0; i < kExtensions.size(); ++i) {
    from[i] = ResolveFileName(old_names[i]);
    // The catalogue stays in its own directory, wherever the process has gone since.
    to[i] = s.InCatalogueDirectory(FormCatalogueName(answer.DiskName(), kExtensions[i]));
    // Renaming onto another file would destroy it; a new spelling of the same file is fine.
    if (FileExists(to[i]) && IdOf(to[i]) != IdOf(from[i])) {
      RefuseExisting(app);
      return;
    }
  }
  // All three names change or none: a failure puts back the ones already renamed.
  size_t done = 0;
  try {
    for (; done < kExtensions.size(); ++done) RenameFile(from[done], to[done]);
  } catch (const RunTimeError&) {
    while (done > 0) {
      --done;
      ::rename(to[done].c_str(), from[done].c_str());
    }
    throw;
  }
  s.catalogue_name = FormCatalogueName(answer.DiskName(), "BIB");
  guard.Release();
  ClearCardForm(app.screen);
  s.current_card = 0;
  ShowCard(app, 0);
}

}  // namespace bukiva
