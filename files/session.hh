// The program-wide state of the open catalogue.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "files/card_record.hh"
#include "files/catalogue_files.hh"
#include "files/colour_settings.hh"

namespace bukiva {

struct CatalogueSession {
  std::string catalogue_name;  // as picked or typed, shown and kept in the profile; empty: none
  // The absolute directory the catalogue was opened in: a look into another directory moves
  // the process, not the catalogue. Empty: the name is taken as it stands.
  std::string catalogue_directory;
  int32_t current_card = 0;
  int32_t last_index = 0;
  // The open catalogue was found write-protected (and the user told so once): it is shown, and
  // commands that would change it refuse.
  bool write_protected = false;
  CardRecord card;   // as ShowCard last read it
  int16_t mark = 0;  // its mark word
  ColourSettings colours;
  // The directory the program was started in: the profile is read from and written to there.
  // Empty: the current directory.
  std::string profile_directory;
  bool CatalogueOpen() const { return !catalogue_name.empty(); }

  // The path every file operation on the open catalogue goes through.
  std::string CardFile() const { return InCatalogueDirectory(catalogue_name); }
  // Its card, count and mark files.
  CatalogueFiles Files() const { return CatalogueFiles::Of(CardFile()); }
  // A name as the user gave it, taken in the catalogue's directory.
  std::string InCatalogueDirectory(const std::string& name) const {
    if (catalogue_directory.empty() || name.empty() || name.starts_with('/')) return name;
    return catalogue_directory + "/" + name;
  }
  // Opens name relative to directory (the process's directory at the moment of opening).
  void OpenCatalogue(std::string name, std::string directory) {
    catalogue_name = std::move(name);
    catalogue_directory = std::move(directory);
    write_protected = false;
  }
  void CloseCatalogue() {
    catalogue_name.clear();
    catalogue_directory.clear();
    write_protected = false;
  }
};

}  // namespace bukiva
