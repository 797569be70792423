// How a cell's attribute byte looks on a terminal: colours in terminal (ANSI) numbering, plus
// the attributes that stand in where colours are missing.
#pragma once

#include <cstdint>

#include "screen/screen.hh"

namespace bukiva {

struct CellStyle {
  int foreground = -1;  // ANSI colour 0-15; -1 the terminal's own (monochrome)
  int background = -1;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  bool hidden = false;  // shown as a blank
  bool operator==(const CellStyle&) const = default;
};

// The PC stores colours as blue-green-red bits, ANSI as red-green-blue: 1 blue <-> 4, 3 <-> 6.
int AnsiColour(int pc_colour);

// colours: how many the terminal has (8 or 16 and more). In monochrome (video mode 7) the
// attribute is read as on a monochrome adapter.
CellStyle StyleOf(uint8_t attr, int colours, bool monochrome);

// The terminal's cursor style (DECSCUSR numbering, as terminfo Ss takes it) for a visible shape:
// a steady underline for the normal and the half cursor (the line editors' overwrite mode), a
// steady block for insert mode, so the two editing modes stay apart.
int CursorStyleNumber(CursorShape shape);

}  // namespace bukiva
