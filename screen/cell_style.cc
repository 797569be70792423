/*
 * Turns a PC attribute byte into the colours and flags of a CellStyle, for monochrome output, 16
 * colours or fewer.
 */
#include "screen/cell_style.hh"

namespace bukiva {

int AnsiColour(int pc_colour) {
  // Swaps bits 0 and 2, and the intensity bit is added back: 9 gives 4 + 8 = 12.
  static constexpr int kLow[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kLow[pc_colour & 7] + (pc_colour & 8);
}

CellStyle StyleOf(uint8_t attr, int colours, bool monochrome) {
  const int foreground = attr & 15;
  const int background = attr >> 4;
  CellStyle style;
  if (monochrome) {
    const int fg = foreground & 7, bg = background & 7;
    style.bold = (foreground & 8) != 0;
    if (fg == 0 && bg == 0) {
      style.hidden = true;
    } else if (fg == 0) {
      style.reverse = true;  // dark on light: 0x70
    } else {
      style.underline = fg == 1 && bg == 0;
    }
    return style;
  }
  style.foreground = AnsiColour(foreground);
  style.background = AnsiColour(background);
  if (colours < 16) {
    // Bold has to be read before the mask drops bit 3: 0x1E gives foreground 11, so bold with 3,
    // on background 4.
    style.bold = style.foreground >= 8;
    style.foreground &= 7;
    style.background &= 7;
  }
  return style;
}

int CursorStyleNumber(CursorShape shape) { return shape == CursorShape::Block ? 2 : 4; }

}  // namespace bukiva
