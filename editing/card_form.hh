// Where each card field stands on the form, and the form's value areas.
#pragma once

#include <array>

#include "files/card_record.hh"
#include "screen/screen.hh"

namespace bukiva {

struct FieldPlace {
  int column;
  int row;
  int width;
};

// Indexed by CardField.
inline constexpr std::array<FieldPlace, kFieldCount> kFieldPlaces = {{
    {17, 4, 50}, {17, 5, 50}, {17, 6, 50}, {17, 7, 50}, {17, 8, 50}, {17, 9, 50},
    {17, 10, 5}, {17, 12, 20}, {17, 13, 4}, {17, 14, 4}, {17, 15, 4}, {17, 16, 6},
    {60, 12, 18}, {60, 13, 18}, {60, 14, 18}, {60, 15, 18}, {60, 16, 18},
    {17, 18, 50}, {17, 19, 50},
}};
inline constexpr int kMarkCellColumn = 3;
inline constexpr int kMarkCellRow = 4;

// Blanks, black on light grey, over every value area and the mark cell.
void ClearCardForm(Screen& screen);
// The 19 values at their places, black on light grey (after ClearCardForm).
void WriteCardValues(Screen& screen, const CardRecord& card);
// "*" for mark word 1, a blank otherwise.
void WriteMarkCell(Screen& screen, int mark);

}  // namespace bukiva
