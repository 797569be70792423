// Which card field goes into which BibTeX field: one table, read by the export and the import,
// so that a card exported and imported again is the same card.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/card_record.hh"

namespace bukiva::cli {

// One entry of a BibTeX file, as the reader hands it out.
struct BibtexEntry {
  int line = 0;      // where the entry starts
  std::string type;  // lower case: book, article, ...
  std::string key;
  // Field names in lower case; values in LaTeX, without their outer braces or quotes, @string
  // macros expanded and line breaks made blanks.
  std::vector<std::pair<std::string, std::string>> fields;
};

// A card's texts in code page 437, by CardField.
using CardTexts = std::array<std::string_view, kFieldCount>;

// The BibTeX fields of a card in the table's order, values in LaTeX; empty ones left out.
std::vector<std::pair<std::string_view, std::string>> BibtexFieldsOfCard(const CardTexts& card);

// The card fields an entry gives, UTF-8 (not yet cut to the fields' lengths). used gets one
// flag per field of the entry: whether it found a place on the card.
std::array<std::string, kFieldCount> CardFieldsOfEntry(const BibtexEntry& entry,
                                                       std::vector<bool>& used);

}  // namespace bukiva::cli
