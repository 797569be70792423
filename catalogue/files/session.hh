// The program-wide state of the open catalogue.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/files/card_record.hh"
#include "catalogue/files/colour_settings.hh"

namespace bukiva {

struct CatalogueSession {
  std::string catalogue_name;  // empty: no catalogue open
  std::string count_file_name;
  std::string mark_file_name;
  int32_t current_card = 0;
  int32_t last_index = 0;
  CardRecord card;   // as ShowCard last read it
  int16_t mark = 0;  // its mark word
  int menu_to_open = 1;
  std::string command;
  bool quit = false;
  ColourSettings colours;

  bool CatalogueOpen() const { return !catalogue_name.empty(); }
};

}  // namespace bukiva
