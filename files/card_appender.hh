// Appending many cards at once (an import): the new cards and their marks are written block by
// block beyond the catalogue's old end, where nothing of them counts until the count file is
// replaced at Commit. Without Commit (a failure, or an input found unreadable halfway) the card
// and mark files are cut back to their old lengths, and removed when this appender created them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/card_record.hh"
#include "files/catalogue_files.hh"
#include "files/journal.hh"
#include "files/posix_file.hh"
#include "files/roll_back.hh"
#include "files/run_time_error.hh"

namespace bukiva {

// Less free space on the current drive than a block of new cards needs.
struct NoSpaceForCards : RunTimeError {
  NoSpaceForCards() : RunTimeError(101, "no space for new cards on the current drive") {}
};

class CardAppender {
 public:
  // last_index: the catalogue's count as read under the caller's exclusive lock. dry_run:
  // cards are taken and counted, nothing is written. new_card_file: the caller created the card
  // file (empty, to lock it), so a roll-back removes it.
  CardAppender(const std::string& card_file, int32_t last_index, bool dry_run,
               bool new_card_file = false);
  CardAppender(const CardAppender&) = delete;
  CardAppender& operator=(const CardAppender&) = delete;
  ~CardAppender();  // rolls back what was not committed

  void Add(const CardRecord& card, bool marked);
  // Cards, marks, then the count. The journal, begun with the first block, says until then
  // that a kill is to be undone (the files cut back), and from then on that the count is to be
  // written. The data in the page cache outlives a killed process, as for a single new card;
  // only the journal's start and the count's replacement are flushed to the disk.
  void Commit();
  // Puts the files back as they were. Returns the names of the files that could not be put
  // back (empty when all went well).
  std::vector<std::string> Rollback() noexcept;

  int32_t added() const { return added_; }

 private:
  void Open();
  void Flush();

  CatalogueFiles files_;
  int32_t first_;
  bool dry_run_;
  bool new_card_file_;
  std::unique_ptr<uint8_t[]> slots_;
  size_t block_cards_ = 0;
  std::vector<uint8_t> marks_;
  int32_t added_ = 0;
  int32_t written_ = 0;
  bool opened_ = false;
  std::optional<PosixFile> cards_;
  std::optional<PosixFile> marks_file_;
  std::vector<std::string> not_restored_;
  std::optional<Journal> journal_;
  RollBack roll_back_;
};

}  // namespace bukiva
