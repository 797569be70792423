// The card editor: walks the 19 fields of a card on the card form with the line editors.
#pragma once

#include <cstdint>

#include "files/card_record.hh"
#include "editing/line_editor.hh"

namespace bukiva {

inline constexpr int16_t kEditLeftWithEsc = 1;
inline constexpr int16_t kEditPassedLastField = 2;

// Edits the record in place; the form shows its values (or is cleared) before the call. Every
// visited field holds what its line editor returned, also after Esc (no undo); a visited empty
// field left untouched holds a single blank. Returns the edit result: kEditLeftWithEsc or
// kEditPassedLastField. Reads and writes no file.
int16_t EditCardFields(LineEditor& editor, CardRecord& record);

}  // namespace bukiva
