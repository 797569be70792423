// One card: 19 length-prefixed code page 437 fields in a 1152-byte slot.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bukiva {

enum CardField : int {
  kAuthor, kTitle, kSubtitle, kSeries, kSubject, kPublisher, kVolume, kIsbn, kYear, kEdition,
  kPages, kPrice, kLocation, kBorrowedFrom, kReturnDate, kLentTo, kLentOn, kRemark1, kRemark2,
};
inline constexpr int kFieldCount = 19;
inline constexpr std::array<int, kFieldCount> kFieldMaximum = {
    50, 50, 50, 50, 50, 50, 5, 20, 4, 4, 4, 6, 18, 18, 18, 18, 18, 50, 50};
// Offset of each field area (length byte first) in the slot.
inline constexpr std::array<int, kFieldCount> kFieldOffset = {
    0, 51, 102, 153, 204, 255, 306, 312, 333, 338, 343, 348, 355, 374, 393, 412, 431, 450, 501};
inline constexpr int kFieldAreaBytes = 552;
inline constexpr int kSlotBytes = 1152;
inline constexpr int kMarkRecordBytes = 128;
inline constexpr int32_t kCardLimit = 200000;

struct CardRecord {
  std::array<std::string, kFieldCount> fields;
  bool operator==(const CardRecord&) const = default;
};

// Writes the 1152 bytes of a slot: field areas, then zero filler. Texts longer than a field's
// maximum are cut to it.
void EncodeCard(const CardRecord& card, uint8_t* slot);
CardRecord DecodeCard(const uint8_t* slot);
// A field's text straight from a slot; a length byte above the maximum counts as the maximum.
std::string_view FieldInSlot(const uint8_t* slot, int field);

}  // namespace bukiva
