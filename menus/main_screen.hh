// The fixed main screen: title row, desktop, card form, separator, menu bar row, status line.
#pragma once

#include "screen/screen.hh"
#include "screen/windows.hh"

namespace bukiva {

void DrawMainScreen(Screen& screen, NestedWindows& nested);

}  // namespace bukiva
