/*
 * Builds one string that repaints the whole page: a reset and clear, each row with its colours,
 * then a last reset and the cursor's position.
 */
#include "screen/plain_page.hh"

#include "screen/cell_style.hh"
#include "text/cp437.hh"

namespace bukiva {
namespace {

std::string Sgr(const CellStyle& style) {
  // Starting with 0 clears earlier attributes, so each sequence stands alone. Colours 0-7 become
  // 30-37 and 8-15 become 90-97, so foreground 12 gives 94; a negative colour adds nothing and
  // leaves the terminal's default.
  std::string sgr = "\x1b[0";
  if (style.bold) sgr += ";1";
  if (style.underline) sgr += ";4";
  if (style.reverse) sgr += ";7";
  if (style.hidden) sgr += ";8";
  if (style.foreground >= 0) {
    sgr += ";" + std::to_string(style.foreground < 8 ? 30 + style.foreground
                                                     : 90 + style.foreground - 8);
  }
  if (style.background >= 0) {
    sgr += ";" + std::to_string(style.background < 8 ? 40 + style.background
                                                     : 100 + style.background - 8);
  }
  return sgr + "m";
}

std::string MoveTo(int column, int row) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

std::string PlainPageText(const Screen& page, bool utf8) {
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  for (int row = 1; row <= kScreenRows; ++row) {
    // Each row is addressed directly, so nothing depends on how the terminal wraps after the last
    // column.
    out += MoveTo(1, row);
    std::optional<CellStyle> current;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = page.At(column, row);
      const CellStyle style = StyleOf(cell.attr, 16, page.Monochrome());
      if (!current || !(*current == style)) {
        out += Sgr(style);
        current = style;
      }
      // A zero cell must still take up a column, or the rest of the row would shift left.
      if (cell.ch == 0) out += ' ';
      else if (utf8) AppendUtf8(out, Cp437ToUnicode(cell.ch));
      else out += Cp437Fallback(cell.ch).ascii;
    }
  }
  return out + "\x1b[0m" + MoveTo(page.CursorColumn(), page.CursorRow());
}

}  // namespace bukiva
