// A book as a library catalogue describes it, on its way into a card: the values a record gives
// (UTF-8, as the source wrote them) and the card made of them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "files/card_record.hh"
#include "text/transliteration.hh"

namespace bukiva {

// The card fields a record fills, in UTF-8; empty where the record has nothing. Standort, the
// loan fields and the remark are never filled by a record.
struct BookFields {
  std::array<std::string, kFieldCount> values;
  bool operator==(const BookFields&) const = default;
};

// A value as a card wants it: control characters dropped (the catalogues' non-sorting marks
// among them), line ends and tabs as blanks, the brackets of cataloguers' additions
// ("[Stuttgart]") removed, and the trailing " /", " :", " ;", "," and blanks of the record's
// punctuation taken off.
std::string TidyValue(std::string_view utf8);

// A value that did not go into its field unchanged, for the import's reports.
struct FieldChange {
  CardField field;
  std::string from;  // UTF-8, tidied
  std::string to;    // code page 437, as stored
  bool transliterated = false;
  bool cut = false;
};

struct LookedUpCard {
  CardRecord card;
  std::vector<FieldChange> changes;
};

// The card of a record: every value tidied, converted to code page 437 (transliterated where
// the code page lacks a character) and cut to its field; the ISBN field holds isbn_as_given.
// latin: kept by the caller for all the cards of a run (it is slow to build).
LookedUpCard CardFromBook(const BookFields& book, std::string_view isbn_as_given,
                          const Transliteration& latin);

// Fills every field of card that is empty or blank from the looked-up card; fields the user
// has filled stay as they are. Returns the number of fields filled.
int FillEmptyFields(CardRecord& card, const CardRecord& found);

}  // namespace bukiva
