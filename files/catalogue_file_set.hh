// A catalogue's three files as a set: which files they are, and deleting or renaming them
// together.
#pragma once

#include <sys/types.h>

#include <array>
#include <optional>
#include <string>

namespace bukiva {

// Card file, mark file, count file: the order in which they are renamed, the count file last.
std::array<std::string, 3> CatalogueFileNames(const std::string& card_file);

// A file as the file system knows it, whatever name it is reached by.
struct FileId {
  dev_t device;
  ino_t inode;
  bool operator==(const FileId&) const = default;
};
std::optional<FileId> IdOf(const std::string& name);

// The identities of a catalogue's files in the order of CatalogueFileNames; nothing for a
// missing one.
using CatalogueFileIds = std::array<std::optional<FileId>, 3>;
CatalogueFileIds IdsOfCatalogueFiles(const std::string& card_file);

// True when any existing file of the catalogue `chosen` is one of the files in `open`.
bool SharesFiles(const CatalogueFileIds& open, const std::string& chosen);

// Deletes the catalogue's files (card, count, mark file), all or none; a missing one is passed
// over.
void DeleteCatalogueFiles(const std::string& card_file);

enum class RenameOutcome { kRenamed, kNameTaken };
// Gives the three files the new names (in the order of CatalogueFileNames), all or none: a
// failure puts back the ones already renamed. A new name held by another file is refused before
// anything is renamed; a new spelling of the same file is fine.
RenameOutcome RenameCatalogueFiles(const std::string& card_file,
                                   const std::array<std::string, 3>& new_names);

}  // namespace bukiva
