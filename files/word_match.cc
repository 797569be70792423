/*
 * Finds a word in card fields byte for byte, chooses the fields that each kind of search or
 * marking tests, and walks the cards with both. WordScan::Next tries the remaining fields of a
 * card and returns at the first hit, keeping its position in card_ and field_ for the next call.
 */
#include "files/word_match.hh"

#include <array>
#include <cstring>

namespace bukiva {

bool WordOccursIn(std::string_view field, std::string_view word) {
  // An empty word matches even an empty field; returning here also keeps word.front() below valid.
  if (word.empty()) return true;
  if (word.size() > field.size()) return false;
  // memchr finds candidates for the first byte; memcmp confirms the rest.
  const char* at = field.data();
  // The last place where the whole word still fits: 5 bytes of field and 3 of word give offset 2,
  // so memcmp stays inside the field.
  const char* const last_start = field.data() + (field.size() - word.size());
  const char first = word.front();
  while (at <= last_start) {
    const void* found = std::memchr(at, first, static_cast<size_t>(last_start - at) + 1);
    if (found == nullptr) return false;
    at = static_cast<const char*>(found);
    if (std::memcmp(at + 1, word.data() + 1, word.size() - 1) == 0) return true;
    ++at;
  }
  return false;
}

namespace {

constexpr std::array<CardField, 1> kAuthorField = {kAuthor};
constexpr std::array<CardField, 2> kTitleFields = {kTitle, kSubtitle};
constexpr std::array<CardField, 1> kTitleField = {kTitle};
constexpr std::array<CardField, 1> kSubjectField = {kSubject};
constexpr std::array<CardField, 1> kIsbnField = {kIsbn};
constexpr std::array<CardField, 1> kBorrowerField = {kBorrowedFrom};

}  // namespace

std::span<const CardField> SearchFields(SearchKind kind) {
  switch (kind) {
    case SearchKind::kAuthor:
      return kAuthorField;
    case SearchKind::kTitle:
      return kTitleFields;
    case SearchKind::kSubject:
      return kSubjectField;
    case SearchKind::kIsbn:
      return kIsbnField;
    case SearchKind::kBorrower:
      return kBorrowerField;
  }
  return {};
}

std::span<const CardField> MarkFields(MarkField field) {
  switch (field) {
    case MarkField::kAuthor:
      return kAuthorField;
    case MarkField::kTitle:
      return kTitleField;
    case MarkField::kSubject:
      return kSubjectField;
    case MarkField::kBorrower:
      return kBorrowerField;
  }
  return {};
}

std::optional<FieldHit> WordScan::Next() {
  for (; card_ <= last_index_; ++card_, field_ = 0) {
    const uint8_t* slot = cards_.Slot(card_);
    while (field_ < fields_.size()) {
      // Steps field_ on before testing, so the call after a hit resumes with the following field.
      const CardField field = fields_[field_++];
      if (WordOccursIn(FieldInSlot(slot, field), word_)) return FieldHit{card_, field};
    }
  }
  return std::nullopt;
}

}  // namespace bukiva
