// The installer's screens, drawn on the page in the colours of the first screen clear.
#pragma once

#include <string_view>

#include "screen/screen.hh"

namespace bukiva {

// White on blue, light grey on black on a monochrome screen.
uint8_t InstallerAttr(const Screen& screen);

// Clears the page in the installer's colours and draws the double frame and the welcome texts.
void DrawWelcomeScreen(Screen& screen);
// Blanks rows 13-22 and draws the disk drive with "Kopiere Dateien:".
void DrawCopyScreen(Screen& screen);
// Blanks row 21 inside the frame and writes the copy line, centred.
void ShowCopyLine(Screen& screen, std::string_view line);
void ShowClosingScreen(Screen& screen);
void ShowAbortScreen(Screen& screen);

}  // namespace bukiva
