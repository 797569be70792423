#include "editing/card_editor.hh"

#include <array>
#include <string>

#include "editing/card_form.hh"

namespace bukiva {

namespace {

struct FieldStep {
  CardField field;
  bool digits;        // EditDigits instead of EditText
  int blanked_cells;  // cleared before the value is written back
  int up_to;          // editing-order number (1-based) that Up goes to
};

// Editing order: down the left column to Preis, down the right column, then the remark lines.
// The card fields are numbered in this same order; their places come from the form.
constexpr std::array<FieldStep, kFieldCount> kEditingOrder = {{
    {kAuthor, false, 51, 1},    {kTitle, false, 51, 1},         {kSubtitle, false, 51, 2},
    {kSeries, false, 51, 3},    {kSubject, false, 51, 4},       {kPublisher, false, 51, 5},
    {kVolume, false, 5, 6},     {kIsbn, false, 21, 7},          {kYear, true, 6, 8},
    {kEdition, true, 4, 9},     {kPages, true, 4, 10},          {kPrice, false, 6, 11},
    {kLocation, false, 18, 12}, {kBorrowedFrom, false, 18, 13}, {kReturnDate, false, 18, 14},
    {kLentTo, false, 18, 15},   {kLentOn, false, 18, 16},       {kRemark1, false, 51, 17},
    {kRemark2, false, 51, 18},
}};

constexpr uint8_t kExitEnter = 13;
constexpr uint8_t kExitEsc = 27;
constexpr uint8_t kExitLookUp = scan::kF1 + 4;  // F5
constexpr int kFirst = 1;
constexpr int kLast = kFieldCount;

// Black on light grey, as the card form shows every value.
void RedrawField(Screen& screen, const FieldStep& step, const std::string& value) {
  const FieldPlace& place = kFieldPlaces[step.field];
  screen.WriteAt(place.column, place.row, 0, 7, std::string(step.blanked_cells, ' '));
  screen.WriteAt(place.column, place.row, 0, 7, value);
}

}  // namespace

int16_t EditCardFields(LineEditor& editor, CardRecord& record, CardEditPlace* resume) {
  Screen& screen = editor.screen;
  screen.CursorNormal();
  int16_t result = 0;
  int i = resume && resume->field >= kFirst && resume->field <= kLast ? resume->field : kFirst;
  while (result == 0) {
    const FieldStep& step = kEditingOrder[i - 1];
    const FieldPlace& place = kFieldPlaces[step.field];
    const int maximum = kFieldMaximum[step.field];
    std::string& value = record.fields[step.field];
    // A value from a damaged card file may be longer than the field; never hand that on.
    std::string initial = value.empty() ? std::string(" ") : value.substr(0, maximum);

    EditResult edit = step.digits ? EditDigits(editor, place.column, place.row, maximum, initial)
                                  : EditText(editor, place.column, place.row, maximum, initial);
    value = edit.text.substr(0, maximum);
    RedrawField(screen, step, value);

    const uint8_t k = edit.exit_code;
    if (k == kExitLookUp && resume) {
      resume->field = i;
      result = kEditLookUpIsbn;
    } else if (k == kExitEsc) {
      result = kEditLeftWithEsc;
    } else if (k == scan::kUp) {
      i = step.up_to;
    } else if (k == kExitEnter || k == scan::kDown) {
      if (i == kLast) {
        result = kEditPassedLastField;
      } else {
        ++i;
      }
    } else if (i != kFirst && i != kLast) {
      ++i;  // PgUp, PgDn and the function keys move on, except on the first and last field
    }
  }
  screen.CursorHide();
  return result;
}

}  // namespace bukiva
