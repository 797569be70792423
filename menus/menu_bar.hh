// The menu bar in row 24: chooses a command and names it by its CommandCode.
#pragma once

#include <string>

#include "menus/menu_state.hh"

namespace bukiva {

// menu_to_open: 1-7, the menu selected at first (anything else selects DATEI). Returns a
// non-empty code: "11".."64", "410", "441", "442", "F10" + menu digit, "INFO" or "ENDE".
std::string RunMenuBar(MenuContext& ctx, int menu_to_open);

// Row 24 with the given menu highlighted (on a monochrome screen row 23 is rewritten too).
void DrawMenuBar(Screen& screen, int selected);

}  // namespace bukiva
