/*
 * Handles a catalogue's card file and its MAR and TAG companions as one set to be identified,
 * deleted or renamed. CatalogueFileNames fixes their order, and the new names given to
 * RenameCatalogueFiles must follow it, because old and new are paired by index. Files are told
 * apart by device and inode, so two spellings of one path count as the same file.
 */
#include "catalogue/files/catalogue_file_set.hh"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "catalogue/files/catalogue_files.hh"
#include "catalogue/files/run_time_error.hh"

namespace bukiva {

namespace {

void DeleteFile(const std::string& name) {
  const std::string existing = ResolveFileName(name);
  if (::unlink(existing.c_str()) != 0) ThrowErrno(errno, "delete " + existing);
}

void RenameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno(errno, "rename " + from);
}

}  // namespace

std::array<std::string, 3> CatalogueFileNames(const std::string& card_file) {
  return {card_file, CompanionName(card_file, "MAR"), CompanionName(card_file, "TAG")};
}

std::optional<FileId> IdOf(const std::string& name) {
  struct stat st;
  // An empty name and any failure of stat both count as no file.
  if (name.empty() || ::stat(ResolveFileName(name).c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

CatalogueFileIds IdsOfCatalogueFiles(const std::string& card_file) {
  const auto names = CatalogueFileNames(card_file);
  return {IdOf(names[0]), IdOf(names[1]), IdOf(names[2])};
}

bool SharesFiles(const CatalogueFileIds& open, const std::string& chosen) {
  // Each chosen file is compared with each open one, so a clash between different kinds, such as a
  // card file that is the open MAR file, is found too.
  for (const std::optional<FileId>& id : IdsOfCatalogueFiles(chosen)) {
    if (!id) continue;
    for (const std::optional<FileId>& own : open) {
      if (own && *own == *id) return true;
    }
  }
  return false;
}

void DeleteCatalogueFiles(const std::string& card_file) {
  // If the card file cannot be deleted, the error leaves both companions in place.
  DeleteFile(card_file);
  DeleteFile(CompanionName(card_file, "TAG"));
  DeleteFile(CompanionName(card_file, "MAR"));
}

RenameOutcome RenameCatalogueFiles(const std::string& card_file,
                                   const std::array<std::string, 3>& new_names) {
  const std::array<std::string, 3> old_names = CatalogueFileNames(card_file);
  std::array<std::string, 3> from;
  // All three names are checked before the first rename, so a taken name leaves every file where
  // it was.
  for (size_t i = 0; i < from.size(); ++i) {
    from[i] = ResolveFileName(old_names[i]);
    // Renaming onto another file would destroy it.
    if (FileExists(new_names[i]) && IdOf(new_names[i]) != IdOf(from[i])) {
      return RenameOutcome::kNameTaken;
    }
  }
  size_t done = 0;
  try {
    for (; done < from.size(); ++done) RenameFile(from[done], new_names[done]);
  } catch (const RunTimeError&) {
    // done counts the finished renames: if the third fails it is 2, and files 1 and 0 are renamed
    // back before the error is passed on.
    while (done > 0) {
      --done;
      ::rename(new_names[done].c_str(), from[done].c_str());
    }
    throw;
  }
  return RenameOutcome::kRenamed;
}

}  // namespace bukiva
