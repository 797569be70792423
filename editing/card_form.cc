/*
 * Paints one card's values at fixed places on the screen. They are written without padding, so a
 * shorter text would leave the tail of a longer one unless the cells were blanked first.
 */
#include "editing/card_form.hh"

#include <string>

namespace bukiva {

namespace {
constexpr int kFormForeground = 0;
constexpr int kFormBackground = 7;
}  // namespace

void ClearCardForm(Screen& screen) {
  for (const FieldPlace& place : kFieldPlaces) {
    screen.WriteAt(place.column, place.row, kFormForeground, kFormBackground,
                   std::string(place.width, ' '));
  }
  screen.WriteAt(kMarkCellColumn, kMarkCellRow, kFormForeground, kFormBackground, " ");
}

void WriteCardValues(Screen& screen, const CardRecord& card) {
  for (int field = 0; field < kFieldCount; ++field) {
    const FieldPlace& place = kFieldPlaces[field];
    std::string_view text = card.fields[field];
    // A 7-byte text in the field of width 5 shows its first 5 bytes.
    if (static_cast<int>(text.size()) > place.width) text = text.substr(0, place.width);
    if (!text.empty()) {
      screen.WriteAt(place.column, place.row, kFormForeground, kFormBackground, text);
    }
  }
}

void WriteMarkCell(Screen& screen, int mark) {
  // The blank also erases an earlier star.
  screen.WriteAt(kMarkCellColumn, kMarkCellRow, kFormForeground, kFormBackground,
                 mark == 1 ? "*" : " ");
}

}  // namespace bukiva
