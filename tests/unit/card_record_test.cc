/*
 * Pins the byte layout of a card slot and how EncodeCard, DecodeCard and FieldInSlot treat it.
 * Each field is a length byte followed by room for its longest text; the fields lie back to back
 * and zero filler completes the slot. The tests either encode a card and look at the raw bytes, or
 * plant bytes by hand and decode them.
 */
#include "files/card_record.hh"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace bukiva {
namespace {

using Slot = std::array<uint8_t, kSlotBytes>;

CardRecord FullCard() {
  CardRecord card;
  for (int f = 0; f < kFieldCount; ++f) {
    // Every field filled to its maximum with its own letter, so a shifted offset shows.
    card.fields[f] = std::string(kFieldMaximum[f], static_cast<char>('A' + f));
  }
  return card;
}

TEST(CardRecordTest, FieldAreasSitAtTheirOffsetsWithoutGaps) {
  Slot slot;
  EncodeCard(FullCard(), slot.data());
  for (int f = 0; f < kFieldCount; ++f) {
    SCOPED_TRACE("field " + std::to_string(f));
    const int offset = kFieldOffset[f];
    EXPECT_EQ(slot[offset], kFieldMaximum[f]);
    EXPECT_EQ(slot[offset + 1], 'A' + f);
    EXPECT_EQ(slot[offset + kFieldMaximum[f]], 'A' + f);
    // After the last field comes the end of the field areas. For field 0 the sum is 0 + 50 + 1 =
    // 51, the offset of field 1.
    const int next = f + 1 < kFieldCount ? kFieldOffset[f + 1] : kFieldAreaBytes;
    EXPECT_EQ(next, offset + kFieldMaximum[f] + 1);
  }
  for (int i = kFieldAreaBytes; i < kSlotBytes; ++i) ASSERT_EQ(slot[i], 0) << "filler byte " << i;
}

TEST(CardRecordTest, EmptyCardIsNineteenZeroLengthBytes) {
  Slot slot;
  // Filled with a nonzero byte first, so each zero found below was written by EncodeCard.
  slot.fill(0xEE);
  EncodeCard(CardRecord{}, slot.data());
  const int expected_offsets[kFieldCount] = {0,   51,  102, 153, 204, 255, 306, 312, 333, 338,
                                             343, 348, 355, 374, 393, 412, 431, 450, 501};
  for (int f = 0; f < kFieldCount; ++f) EXPECT_EQ(slot[expected_offsets[f]], 0);
  EXPECT_EQ(DecodeCard(slot.data()), CardRecord{});
}

TEST(CardRecordTest, RoundTripKeepsEveryByteValue) {
  CardRecord card;
  // Bytes 201 to 250, which is 50 characters and fills the author field exactly.
  for (int c = 1; c <= 50; ++c) card.fields[kAuthor] += static_cast<char>(200 + c);
  // The explicit length keeps the leading NUL; without it the string would end there and be empty.
  card.fields[kTitle] = std::string("\x00\xFF\x84\x94\x81\xE1", 6);  // NUL, 255, ä ö ü ß
  card.fields[kYear] = "1994";
  card.fields[kRemark2] = "letzte Zeile";
  Slot slot;
  EncodeCard(card, slot.data());
  EXPECT_EQ(DecodeCard(slot.data()), card);
}

TEST(CardRecordTest, TextLongerThanTheFieldIsCut) {
  CardRecord card;
  card.fields[kYear] = "199412";
  card.fields[kAuthor] = std::string(60, 'x');
  Slot slot;
  EncodeCard(card, slot.data());
  EXPECT_EQ(slot[kFieldOffset[kEdition]], 0) << "the year must not spill into the edition";
  const CardRecord back = DecodeCard(slot.data());
  EXPECT_EQ(back.fields[kYear], "1994");
  EXPECT_EQ(back.fields[kAuthor], std::string(50, 'x'));
}

TEST(CardRecordTest, LengthByteAboveTheMaximumReadsOnlyTheField) {
  Slot slot{};
  const int year = kFieldOffset[kYear];
  // The length byte claims 255 characters where the year has room for 4, so reading must stop
  // before the edition's length byte.
  slot[year] = 255;
  std::memcpy(&slot[year + 1], "1987", 4);
  slot[kFieldOffset[kEdition]] = 2;
  std::memcpy(&slot[kFieldOffset[kEdition] + 1], "3.", 2);
  EXPECT_EQ(FieldInSlot(slot.data(), kYear), "1987");
  const CardRecord card = DecodeCard(slot.data());
  EXPECT_EQ(card.fields[kYear], "1987");
  EXPECT_EQ(card.fields[kEdition], "3.");
  // The last field cannot read past the field areas either.
  slot[kFieldOffset[kRemark2]] = 200;
  // Taken at its word, length 200 at offset 501 would reach byte 701, well into the filler.
  EXPECT_EQ(FieldInSlot(slot.data(), kRemark2).size(), 50u);
}

}  // namespace
}  // namespace bukiva
