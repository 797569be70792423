/*
 * Draws the installer's stages onto a page of 80 columns and 25 rows. The welcome screen clears
 * the page and draws the frame; the later screens blank only rows inside it, so they rely on it
 * having been drawn first. Literals with umlauts or box characters are UTF-8 and pass through Cp
 * before they are written, and each write takes its colours from InstallerAttr.
 */
#include "installer/install_screens.hh"

#include <string>

#include "installer/copy_list.hh"
#include "text/cp437.hh"

namespace bukiva {

namespace {

void Write(Screen& screen, int column, int row, std::string_view cp437) {
  screen.WriteAttr(column, row, InstallerAttr(screen), cp437);
}

void WriteText(Screen& screen, int column, int row, std::string_view utf8) {
  Write(screen, column, row, Cp(utf8));
}

void BlankRows(Screen& screen, int from, int to) {
  // 78 blanks from column 2 end at column 79, so the frame's sides at 1 and 80 stay.
  for (int row = from; row <= to; ++row) Write(screen, 2, row, std::string(78, ' '));
}

std::string FrameRow(std::string_view left, std::string_view fill, std::string_view right) {
  std::string row(left);
  for (int i = 0; i < 78; ++i) row += fill;
  row += right;
  return Cp(row);
}

void ConfirmHint(Screen& screen, int column) {
  WriteText(screen, column, 19, "Mit einer <Taste> bestätigen...");
}

}  // namespace

uint8_t InstallerAttr(const Screen& screen) {
  return screen.Monochrome() ? MakeAttr(7, 0) : MakeAttr(15, 1);
}

void DrawWelcomeScreen(Screen& screen) {
  const uint8_t attr = InstallerAttr(screen);
  // ClearArea takes foreground and background separately, so the attribute is split into its low
  // and high four bits.
  screen.ClearArea(1, 1, kScreenColumns, kScreenRows, attr & 0x0F, attr >> 4);
  Write(screen, 1, 1, FrameRow("╔", "═", "╗"));
  const std::string side = FrameRow("║", " ", "║");
  for (int row = 2; row <= 24; ++row) Write(screen, 1, row, side);
  Write(screen, 1, 25, FrameRow("╚", "═", "╝"));
  // Comes after the loop over the sides, whose plain edges on row 8 it replaces with the joints of
  // the dividing line.
  Write(screen, 1, 8, FrameRow("╠", "═", "╣"));
  WriteText(screen, 25, 3, "BUKIVA Installationsprogramm");
  WriteText(screen, 5, 13, "BUKIVA benötigt zum Arbeiten ein eigenes Verzeichnis, in dem es seine");
  WriteText(screen, 7, 14, "Programmdateien und Daten ablegen kann. Bitte geben Sie den dafür");
  WriteText(screen, 3, 15,
            "gewünschten Pfad mit Laufwerksangabe etc. ein. Das eingegebene Verzeichnis");
  WriteText(screen, 14, 16, "sollte noch nicht existieren. (Beispiel: C:\\BUKIVA)");
}

void DrawCopyScreen(Screen& screen) {
  BlankRows(screen, 13, 22);
  static constexpr std::string_view kDrive[] = {
      "┌────────────────────────────────────┐",
      "│ ▄                                  │",
      "│        ┌──────────────────┐        │",
      "│   ═════│ ──────────────── │═════   │",
      "│        └──────────────────┘        │",
      "└────────────────────────────────────┘",
  };
  // The six lines fill rows 12 to 17, so the drive's top edge lies one row above the area blanked
  // here.
  for (int i = 0; i < 6; ++i) WriteText(screen, 21, 12 + i, kDrive[i]);
  WriteText(screen, 32, 19, "Kopiere Dateien:");
}

void ShowCopyLine(Screen& screen, std::string_view line) {
  // The whole inside of the row: a long line of the file before must not show through.
  Write(screen, 2, 21, std::string(78, ' '));
  const PlacedLine placed = PlaceCopyLine(line);
  // Uses Write, not WriteText, because the line arrives already converted by the caller; its byte
  // count then equals its columns, which the centring depends on.
  Write(screen, placed.column, 21, placed.text);
}

void ShowClosingScreen(Screen& screen) {
  // Starts at row 12 rather than 13 to remove the top edge of the drive as well.
  BlankRows(screen, 12, 22);
  WriteText(screen, 29, 13, "Installation beendet.");
  WriteText(screen, 9, 15, "Das Programm  können Sie  nun durch Eingabe von BUKIVA starten.");
  WriteText(screen, 10, 16, "Das Handbuch können Sie sich durch Eingabe von FIBEL ansehen.");
  ConfirmHint(screen, 24);
}

void ShowAbortScreen(Screen& screen) {
  BlankRows(screen, 12, 22);
  WriteText(screen, 27, 13, "Installation abgebrochen.");
  WriteText(screen, 12, 15, "Wahrscheinlich konnte eine Datei nicht gefunden werden.");
  ConfirmHint(screen, 12);
}

}  // namespace bukiva
