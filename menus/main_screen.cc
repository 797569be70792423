/*
 * Paints the 80 by 25 main screen in layers, so the order of the calls matters: a later write
 * covers an earlier one. DrawMainScreen clears everything, then lays down the title row, the
 * desktop, the separator and the menu names, and puts the card form over the desktop. CardFormRows
 * builds the form from padded labels.
 */
#include "menus/main_screen.hh"

#include <array>
#include <string>

#include "screen/colours.hh"
#include "text/cp437.hh"
#include "text/version.hh"

namespace bukiva {

namespace {

// The piece may take several bytes in UTF-8, as "─" does, so a string filled with one char would
// not do. A count of 0 gives an empty string.
std::string Repeat(std::string_view piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// The 18 rows of the card form, written from column 2 of rows 3-20.
std::array<std::string, 18> CardFormRows() {
  // Padding counts bytes as screen cells, which works only after Cp has made each character one
  // byte of code page 437. The closing bar lands in cell 78, the width of the border rows: 1 + 76
  // + 1.
  const auto line = [](std::string_view label) {
    std::string row = Cp("│ ") + Cp(label);
    row.resize(77, ' ');
    return row + Cp("│");
  };
  // The middle bar lands in cell 41, in line with the "┬" and "┴" of the borders, which follow one
  // corner and 39 dashes.
  const auto split = [](std::string_view left, std::string_view right) {
    std::string row = Cp("│ ") + Cp(left);
    row.resize(40, ' ');
    row += Cp("│ ") + Cp(right);
    row.resize(77, ' ');
    return row + Cp("│");
  };
  return {
      Cp("┌" + Repeat("─", 76) + "┐"),
      line("Autor......:"),
      line("Titel......:"),
      line("Untertitel.:"),
      line("Reihe......:"),
      line("Sachgebiet.:"),
      line("Verlag.....:"),
      line("Band.......:"),
      Cp("├" + Repeat("─", 39) + "┬" + Repeat("─", 36) + "┤"),
      split("ISBN.......:", "Standort......:"),
      split("Jahr.......:", "Geliehen von..:"),
      split("Auflage....:", "Rückgabetermin:"),
      split("Seiten.....:", "Verliehen an..:"),
      split("Preis......:", "Verliehen am..:"),
      Cp("├" + Repeat("─", 39) + "┴" + Repeat("─", 36) + "┤"),
      line("Bemerkung..:"),
      line(""),
      Cp("└" + Repeat("─", 76) + "┘"),
  };
}

}  // namespace

void DrawMainScreen(Screen& screen, NestedWindows& nested) {
  const bool mono = screen.Monochrome();
  screen.ClearArea(1, 1, 80, 25, 7, 0);
  screen.ClearArea(1, 1, 80, 1, 0, 7);
  screen.WriteAt(3, 1, 0, 7, "BUKIVA " + std::string(kProgramVersion));
  nested.FillArea(1, 2, 80, 22, mono ? 7 : 3, 0, 177);
  screen.WriteAt(1, 23, 7, 0, Cp(Repeat("─", 80)));

  const int normal = BarTextColour(mono);
  const int hot = HotLetterColour(mono);
  static constexpr std::array<std::string_view, 7> kNames = {
      "DATEI", "KARTEIKARTE", "SUCHFUNKTIONEN", "MARKIEREN", "AUSDRUCKEN", "SETUP", "ENDE"};
  int column = 3;
  for (std::string_view name : kNames) {
    screen.WriteAt(column, 24, hot, 0, name.substr(0, 1));
    screen.WriteAt(column + 1, 24, normal, 0, name.substr(1));
    // Three blanks separate the names: DATEI in column 3 puts KARTEIKARTE in 3 + 5 + 3 = 11, the
    // column BarMenuAt gives it too.
    column += static_cast<int>(name.size()) + 3;
  }

  const auto rows = CardFormRows();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    screen.WriteAt(2, 3 + i, 0, 7, rows[i]);
  }
  screen.ClearArea(1, 25, 80, 25, 7, 0);
}

}  // namespace bukiva
