// Finding the catalogue a sub-command names and visiting its cards with their marks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "files/catalogue_lock.hh"
#include "cli/table_writer.hh"

namespace bukiva::cli {

// Changes into the catalogue's directory, so that the free space of the current drive, which a
// new card is checked against, is that of the catalogue's file system, and returns the card
// file's name there: NAME gets ".BIB", an existing file of another letter case is found.
std::string EnterCatalogueDirectory(const std::string& catalogue);

// The catalogue exists when its count file does (a new one has no card file yet).
bool CatalogueExists(const std::string& card_file);

// Waits for a lock, telling the user once on standard error that another program holds it.
CatalogueLock LockCatalogue(const std::string& card_file, const std::string& shown_name,
                            LockKind kind);

// Reads cards 0 to the last index with their marks, block-wise through files/slot_reader. A mark file that is missing or too short
// gives unmarked cards; a card file too short for the count is an error.
// lenient: a card file too short is no error; only the slots it holds are visited (`check`
// reports the rest).
class CatalogueScan {
 public:
  CatalogueScan(const std::string& card_file, const std::string& shown_name,
                bool lenient = false);
  int32_t last_index() const { return last_index_; }
  int64_t card_slots() const { return card_slots_; }      // complete slots in the card file
  int64_t mark_records() const { return mark_records_; }  // -1 without a mark file
  void ForEach(const std::function<void(const CardView&)>& visit);

 private:
  std::string card_file_;
  int32_t last_index_ = -1;
  int64_t card_slots_ = 0;
  int64_t mark_records_ = -1;
};

}  // namespace bukiva::cli
