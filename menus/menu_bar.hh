// The menu bar in row 24: chooses a command and names it by its code (menus/command_codes.hh).
#pragma once

#include <string>

#include "menus/menu_context.hh"

namespace bukiva {

// menu_to_open: 1-7, the menu selected at first (anything else selects DATEI). Returns a
// non-empty code of menus/command_codes.hh: a chosen item's, a shortcut key's (the keys of
// ctx.commands), ENDE, or a help code.
std::string RunMenuBar(MenuContext& ctx, int menu_to_open);

// Row 24 with the given menu highlighted (on a monochrome screen row 23 is rewritten too).
void DrawMenuBar(Screen& screen, int selected);

}  // namespace bukiva
