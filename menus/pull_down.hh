// One pull-down menu: a framed window of items under the menu bar.
#pragma once

#include "menus/menu_context.hh"

namespace bukiva {

// Menu 1-6. Returns the chosen item (1..n), or 0 when cancelled. Starts on item 1 every time
// and leaves the screen as it found it.
int RunPullDown(MenuContext& ctx, int menu);

// Status line helpers shared with the bar: columns 1-76 of row 25 blanked, then the text.
void ShowStatusText(Screen& screen, const std::string& text);

}  // namespace bukiva
