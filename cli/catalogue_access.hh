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

// Throws CliError when the files under card_file are no catalogue (ClassifyCardFile): a wrong
// extension, a card file that is no card file, a missing or odd count file, an odd mark file.
// A catalogue that does not exist yet passes when may_be_new, else it is "nicht gefunden".
// with_partial_slot: a card file whose length is no whole number of slots passes (check
// reports it).
void RequireCatalogue(const std::string& card_file, const std::string& shown_name,
                      bool may_be_new, bool with_partial_slot = false);
// Throws CliError when the catalogue holds cards but has no mark file, which the full-screen
// program refuses as well.
void RequireMarkFile(const std::string& card_file, const std::string& shown_name,
                     int32_t last_index);

// Waits for a lock, telling the user once on standard error that another program holds it.
CatalogueLock LockCatalogue(const std::string& card_file, const std::string& shown_name,
                            LockKind kind);

// Reads cards 0 to the last index with their marks, after RequireCatalogue and
// RequireMarkFile; the files are read a block ahead on a second thread (files/read_ahead_file).
// A mark file too short gives unmarked cards; a card file too short for the count is an error.
// lenient: a card file too short or cut within a slot, or a missing mark file, is no error;
// only the slots it holds are visited (`check` reports the rest).
class CatalogueScan {
 public:
  CatalogueScan(const std::string& card_file, const std::string& shown_name,
                bool lenient = false);
  int32_t last_index() const { return last_index_; }
  int64_t card_slots() const { return card_slots_; }      // complete slots in the card file
  int64_t card_bytes() const { return card_bytes_; }
  int64_t mark_records() const { return mark_records_; }  // -1 without a mark file
  void ForEach(const std::function<void(const CardView&)>& visit);

 private:
  std::string card_file_;
  int32_t last_index_ = -1;
  int64_t card_slots_ = 0;
  int64_t card_bytes_ = 0;
  int64_t mark_records_ = -1;
};

}  // namespace bukiva::cli
