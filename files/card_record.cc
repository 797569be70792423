/*
 * Translates between a CardRecord and its slot, with the same offset and maximum tables in both
 * directions. DecodeCard reads through FieldInSlot, so one length clamp serves whole cards and
 * single fields.
 */
#include "files/card_record.hh"

#include <algorithm>
#include <cstring>

namespace bukiva {

void EncodeCard(const CardRecord& card, uint8_t* slot) {
  std::memset(slot, 0, kSlotBytes);
  for (int f = 0; f < kFieldCount; ++f) {
    const std::string& text = card.fields[f];
    const size_t length = std::min<size_t>(text.size(), kFieldMaximum[f]);
    uint8_t* area = slot + kFieldOffset[f];
    area[0] = static_cast<uint8_t>(length);
    std::memcpy(area + 1, text.data(), length);
  }
}

// The view points into slot, so it holds only while those bytes live unchanged; DecodeCard copies
// it into strings.
std::string_view FieldInSlot(const uint8_t* slot, int field) {
  const uint8_t* area = slot + kFieldOffset[field];
  // A damaged length byte must not reach into the next field.
  const size_t length = std::min<size_t>(area[0], kFieldMaximum[field]);
  return {reinterpret_cast<const char*>(area + 1), length};
}

CardRecord DecodeCard(const uint8_t* slot) {
  CardRecord card;
  for (int f = 0; f < kFieldCount; ++f) card.fields[f] = std::string(FieldInSlot(slot, f));
  return card;
}

}  // namespace bukiva
