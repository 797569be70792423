// The two one-line field editors: EditText for text, EditDigits for year, edition and pages.
// Both edit a field in place on the page and read raw key pairs, so the mouse does nothing here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/keyboard.hh"
#include "screen/pc_scan_codes.hh"
#include "screen/screen.hh"

namespace bukiva {

// Outlives every edit: EditText's insert mode is off at program start and carries over from one
// field (and card) to the next. Held by the program's App, one per run.
struct LineEditorState {
  bool insert_mode = false;
};

// What the editor needs from the program; cheap to make wherever an edit starts.
struct LineEditor {
  Screen& screen;
  Keyboard& keyboard;
  LineEditorState& state;
};

struct EditResult {
  std::string text;  // code page 437, as it was when the exit key came (Esc undoes nothing)
  // 13 Enter, 27 Esc, otherwise the raw scan code of the key that ended the edit.
  uint8_t exit_code = 0;
  int length = 0;
};

// The field is maximum cells wide from (column, row); maximum is at least 2 and initial fits in
// it. On return the field still shows the editing colours and the cursor is visible: the caller
// redraws the field and hides the cursor.
EditResult EditText(LineEditor& editor, int column, int row, int maximum, std::string_view initial);
EditResult EditDigits(LineEditor& editor, int column, int row, int maximum,
                      std::string_view initial);

// Scan codes that end an edit: F1-F10 and their Shift, Ctrl and Alt forms, Up, Down, PgUp, PgDn.
bool IsExitScanCode(uint8_t scan);
bool AcceptedByEditText(uint8_t ch);
bool AcceptedByEditDigits(uint8_t ch);

}  // namespace bukiva
