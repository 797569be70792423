// Card writes that touch more than one file of a catalogue. Each takes the card file's name and
// derives the count and mark files from it; the order of writes is given next to each. Each
// keeps a journal (journal.hh) from its first change to its last, so that a kill at any point is
// completed by the next program that locks the catalogue; a single failed write, truncate,
// rename or flush leaves it exactly as before or exactly as after, and the failure goes on to
// the caller as a RunTimeError. step_bytes: how much a long write changes between two steps of
// its journal.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "files/card_record.hh"
#include "files/journal.hh"

namespace bukiva {

// Copies card k into slot n + 1 with mark record 0 (the mark file must exist), then the count.
// Returns n + 1, the copy's index.
int32_t DuplicateCardRecord(const std::string& card_file, int32_t k);

// Removes card k of 0 .. last_index: later cards and their marks move one place down, the count
// becomes last_index - 1, and the old last slot and mark record are emptied.
void DeleteCardRecord(const std::string& card_file, int32_t k, int32_t last_index,
                      int step_bytes = kJournalStepBytes);

// Mark records 0 .. last index become 0 and the mark file ends after them; a missing mark file
// is created.
void UnmarkAllRecords(const std::string& card_file, int step_bytes = kJournalStepBytes);

// Marks every card of 0 .. last_index whose fields hold word; other marks stay. A missing mark
// file is created.
void MarkCardsWithWord(const std::string& card_file, std::span<const CardField> fields,
                       std::string_view word, int32_t last_index,
                       int step_bytes = kJournalStepBytes);

// Writes the marked cards of card_file as the catalogue `target` (its card file's name), every
// card marked. Returns how many were copied.
int32_t ExportMarkedCards(const std::string& card_file, const std::string& target);

}  // namespace bukiva
