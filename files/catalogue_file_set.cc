#include "files/catalogue_file_set.hh"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "files/catalogue_files.hh"
#include "files/interrupted_writes.hh"
#include "files/journal.hh"
#include "files/posix_file.hh"
#include "files/roll_back.hh"
#include "files/run_time_error.hh"

namespace bukiva {

namespace {

void RenameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno(errno, "rename " + from);
}

}  // namespace

std::array<std::string, 3> CatalogueFileNames(const std::string& card_file) {
  const CatalogueFiles files = CatalogueFiles::Of(card_file);
  return {files.card, files.mark, files.count};
}

std::optional<FileId> IdOf(const std::string& name) {
  struct stat st;
  if (name.empty() || ::stat(ResolveFileName(name).c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

CatalogueFileIds IdsOfCatalogueFiles(const std::string& card_file) {
  const auto names = CatalogueFileNames(card_file);
  return {IdOf(names[0]), IdOf(names[1]), IdOf(names[2])};
}

bool SharesFiles(const CatalogueFileIds& open, const std::string& chosen) {
  for (const std::optional<FileId>& id : IdsOfCatalogueFiles(chosen)) {
    if (!id) continue;
    for (const std::optional<FileId>& own : open) {
      if (own && *own == *id) return true;
    }
  }
  return false;
}

// Each existing file is first moved to a hidden name beside it, and only when all are moved are
// they removed: a failure while moving puts back the ones moved, so the catalogue is there whole
// or gone whole. A file already missing is passed over.
void DeleteCatalogueFiles(const std::string& card_file) {
  const CatalogueFiles files = CatalogueFiles::Of(card_file);
  std::vector<std::pair<std::string, std::string>> moved;  // name, hidden name
  {
    RollBack roll_back;
    for (const std::string& name : {files.card, files.count, files.mark}) {
      if (!FileExists(name)) continue;
      const std::string existing = ResolveFileName(name);
      const size_t slash = existing.rfind('/');
      std::string aside =
          (slash == std::string::npos ? "" : existing.substr(0, slash + 1)) + ".bukiva-old-XXXXXX";
      std::optional<PosixFile> placeholder = PosixFile::TryCreateUnique(aside);
      if (!placeholder) ThrowErrno(errno, "delete " + existing);
      placeholder->Close();
      if (::rename(existing.c_str(), aside.c_str()) != 0) {
        const int err = errno;
        ::unlink(aside.c_str());
        ThrowErrno(err, "delete " + existing);
      }
      moved.emplace_back(existing, aside);
      roll_back.Add([existing, aside] { RenameFile(aside, existing); });
    }
    roll_back.Commit();
  }
  for (const auto& [name, aside] : moved) {
    if (::unlink(aside.c_str()) != 0) ThrowErrno(errno, "delete " + name);
  }
}

RenameOutcome RenameCatalogueFiles(const std::string& card_file,
                                   const std::array<std::string, 3>& new_names) {
  const std::array<std::string, 3> old_names = CatalogueFileNames(card_file);
  std::array<std::string, 3> from;
  for (size_t i = 0; i < from.size(); ++i) {
    from[i] = ResolveFileName(old_names[i]);
    // Renaming onto another file would destroy it.
    if (FileExists(new_names[i]) && IdOf(new_names[i]) != IdOf(from[i])) {
      return RenameOutcome::kNameTaken;
    }
  }
  JournalIntent intent("RENAME");
  for (size_t i = 0; i < from.size(); ++i) {
    intent.Add("FROM-" + std::to_string(i), from[i]).Add("TO-" + std::to_string(i), new_names[i]);
  }
  // The journal lies beside the old card file, where the next program looks for the catalogue.
  Journal journal = Journal::Begin(card_file, intent, {"RENAME", 0, 0});
  RollBack roll_back;
  for (size_t i = 0; i < from.size(); ++i) {
    RenameFile(from[i], new_names[i]);
    roll_back.Add([&from, &new_names, i] { RenameFile(new_names[i], from[i]); });
  }
  roll_back.Commit();
  journal.Finish();
  return RenameOutcome::kRenamed;
}

// Renames what is still under its old name.
void CompleteRename(Journal& journal) {
  for (int i = 0; i < 3; ++i) {
    const std::string from = journal.intent().Bytes("FROM-" + std::to_string(i));
    const std::string to = journal.intent().Bytes("TO-" + std::to_string(i));
    struct stat st {};
    if (from != to && ::lstat(from.c_str(), &st) == 0) RenameFile(from, to);
  }
}

}  // namespace bukiva
