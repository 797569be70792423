// The card editor: walks the 19 fields of a card on the card form with the line editors.
#pragma once

#include <cstdint>

#include "files/card_record.hh"
#include "editing/line_editor.hh"

namespace bukiva {

inline constexpr int16_t kEditLeftWithEsc = 1;
inline constexpr int16_t kEditPassedLastField = 2;
// F5: the caller is to look up the ISBN and fill the card, then let the editing go on.
inline constexpr int16_t kEditLookUpIsbn = 3;

// Where the editing stands when a key is handed back to the caller: the field's number in the
// editing order (1-19).
struct CardEditPlace {
  int field = 1;
};

// Edits the record in place; the form shows its values (or is cleared) before the call. Every
// visited field holds what its line editor returned, also after Esc (no undo); a visited empty
// field left untouched holds a single blank. Returns the edit result: kEditLeftWithEsc or
// kEditPassedLastField. Reads and writes no file.
// With a place, editing starts in its field, and F5 ends the call with kEditLookUpIsbn after
// storing the field being edited (so the ISBN typed so far is in the record); place then names
// that field, and a call with the same place goes on there. Without one, F5 moves on like the
// other function keys.
int16_t EditCardFields(LineEditor& editor, CardRecord& record, CardEditPlace* place = nullptr);

}  // namespace bukiva
