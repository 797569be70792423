// Finding a search word in card fields: the rule shared by the search and by marking by word,
// and the walk over a card file that tests fields straight in the slots read ahead.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "files/card_record.hh"
#include "files/slot_reader.hh"

namespace bukiva {

// True when word occurs in field as one contiguous run of bytes: case, umlauts and blanks count
// exactly as typed.
bool WordOccursIn(std::string_view field, std::string_view word);

// What a search of SUCHFUNKTIONEN looks at.
enum class SearchKind { kAuthor = 1, kTitle, kSubject, kIsbn, kBorrower };
// The field that marking by word tests.
enum class MarkField { kAuthor = 1, kTitle, kSubject, kBorrower };

// Fields a search tests, in the order hits are presented: author; title, then subtitle;
// subject; ISBN; borrowed from. Empty for a value outside the kinds.
std::span<const CardField> SearchFields(SearchKind kind);
// The one field that marking by word tests: author, title (not the subtitle), subject,
// borrowed from. Empty for a value outside the fields.
std::span<const CardField> MarkFields(MarkField field);

struct FieldHit {
  int32_t card;
  CardField field;
  bool operator==(const FieldHit&) const = default;
};

// Walks cards 0 to last_index and, within each, the given fields in order. Each call of Next
// goes on after the hit it returned last, so a card with two hits is reported twice.
class WordScan {
 public:
  // Starts at card `first`.
  WordScan(CardFileScanner& cards, std::span<const CardField> fields, std::string_view word,
           int32_t last_index, int32_t first = 0)
      : cards_(cards), fields_(fields), word_(word), last_index_(last_index), card_(first) {}

  std::optional<FieldHit> Next();

 private:
  CardFileScanner& cards_;
  std::span<const CardField> fields_;
  std::string_view word_;
  int32_t last_index_;
  int32_t card_ = 0;
  size_t field_ = 0;  // position in fields_ to test next on card_
};

}  // namespace bukiva
