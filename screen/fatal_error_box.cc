/*
 * Turns an error number into a German heading and description and shows both in a modal box until
 * the user dismisses it. Heading and description are looked up separately: the heading comes from
 * the number's range, the description from a table of exact numbers. Both are settled before
 * anything is drawn, because their lengths decide the width of the box. The covered screen is
 * saved before drawing and put back after the closing key.
 */
#include "screen/fatal_error_box.hh"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "text/cp437.hh"

namespace bukiva {
namespace {

// Searched from the front by exact number, so the order is free, but of two entries with the same
// number only the first would be found. The texts are UTF-8 here and must pass through Cp before
// they are measured or drawn.
constexpr std::pair<int, const char*> kDescriptions[] = {
    {0, "Kein Fehler aufgetreten."},
    {2, "Datei nicht gefunden."},
    {3, "Pfad nicht gefunden."},
    {4, "Zuviele offene Dateien."},
    {5, "Zugriff verweigert."},
    {6, "Handle ungültig."},
    {8, "Zuwenig Speicher."},
    {10, "Environment ungültig."},
    {11, "Befehlsformat ungültig."},
    {12, "Ungültiger Dateimodus."},
    {15, "Laufwerksnummer unzulässig."},
    {18, "Keine weiteren Dateieinträge."},
    {100, "Fehler beim Lesen von der Diskette."},
    {101, "Fehler beim Schreiben auf die Diskette."},
    {102, "Datei-Variable ist keiner Datei zugeordnet."},
    {103, "Datei ist nicht geöffnet."},
    {104, "Datei nicht für Leseoperationen geöffnet."},
    {105, "Datei nicht für Schreiboperationen geöffnet."},
    {106, "Ungültiges numerisches Format."},
    {150, "Diskette ist schreibgeschützt."},
    {151, "Gerät nicht bekannt/angeschlossen."},
    {152, "Laufwerk ist nicht betriebsbereit."},
    {153, "Ungültiger DOS-Funktionscode."},
    {154, "CRC-Daten-Fehler."},
    {155, "Ungültiger Disketten-Parameterblock (DPB)."},
    {156, "Positionierungsfehler auf Platte/Diskette."},
    {157, "Unbekanntes Medium."},
    {158, "Sektor nicht gefunden."},
    {159, "Kein Papier im Drucker."},
    {160, "Geräte-Schreibfehler."},
    {161, "Geräte-Lesefehler."},
    {162, "Hardware-Fehler."},
    {200, "Division durch Null."},
    {201, "Bereichsüberprüfung hat Fehler entdeckt."},
    {202, "Stack-Überlauf."},
    {203, "Heap-Überlauf."},
    {204, "Ungültige Zeigeroperation."},
    {205, "Fließkomma-Überlauf."},
    {206, "Fließkomma-Unterlauf."},
    {207, "Fließkomma-Fehler."},
    {1000, "Heap-Überlauf."},
    {1001, "Zeiger zeigt nicht mehr auf Struktur."},
    {1008, "Verkettete Liste der MKBs zerstört."},
    {1009, "Doppelte Fenster-ID."},
};

constexpr int kBoxTop = 6;
constexpr int kBoxHeight = 13;

}  // namespace

std::string KitErrorHeading(std::string_view operation) {
  return "SAA-Toolbox-Fehler in " + std::string(operation) + " (Datei: " + kKitFile + ").";
}

// The limits are tested in ascending order, so each test needs only its upper bound: 152 fails the
// first two and gets the heading for codes 150 to 199.
std::string FatalHeading(int code) {
  if (code < 100) return "Dos-Fehler aufgetreten !";
  if (code < 150) return "Fehler bei Dateibearbeitung !";
  if (code < 200) return "Kritischer Fehler aufgetreten !";
  if (code < 250) return "Laufzeitfehler aufgetreten !";
  // The window kit stops with 1000 when it runs short of memory while showing a window.
  if (code >= 1000) return KitErrorHeading("WinAktivieren");
  // Reached by 250 to 999 only, which share the heading of 200 to 249.
  return "Laufzeitfehler aufgetreten !";
}

std::string FatalDescription(int code) {
  for (const auto& [number, text] : kDescriptions)
    if (number == code) return Cp(text);
  return "Fehlernummer ist nicht bekannt!";
}

void ShowFatalErrorBox(Screen& screen, Keyboard& keyboard, int code, const std::string& heading) {
  const std::string title = heading.empty() ? FatalHeading(code) : heading;
  const std::string description = FatalDescription(code);

  screen.CursorHide();
  const ScreenSnapshot saved = screen.SaveAll();

  // 29 is the length of the closing message in row 9. The description starts 10 columns to the
  // right of the title, after its label, hence the extra 10.
  const int inner =
      std::max({29, static_cast<int>(title.size()), static_cast<int>(description.size()) + 10});
  // The 6 leaves three columns on each side of the text, frame included, matching the left + 3
  // used below.
  const int width = std::min(inner + 6, 78);
  const int left = (kScreenColumns - width) / 2 + 1;
  const int right = left + width - 1;
  const int bottom = kBoxTop + kBoxHeight - 1;
  // Black on light grey in monochrome, otherwise white on red; DrawBox takes the two halves of the
  // byte separately.
  const uint8_t attr = screen.Monochrome() ? 112 : 79;
  screen.DrawBox(left, kBoxTop, right, bottom, attr & 15, attr >> 4, 1);
  const int line_row = kBoxTop + 10;
  screen.WriteAttr(left, line_row, attr, "\xC3" + std::string(width - 2, '\xC4') + "\xB4");

  // Rows count from 1 at the top border, so row(3) is screen row 8 and the dividing line lies in
  // row 11.
  const auto row = [](int n) { return kBoxTop + n - 1; };
  screen.WriteAttr(left + 3, row(3), attr, title);
  screen.WriteAttr(left + 3, row(5), attr, "Adresse :");
  screen.WriteAttr(left + 3, row(6), attr, "Nummer  :");
  screen.WriteAttr(left + 3, row(7), attr, "Art     :");
  screen.WriteAttr(left + 3, row(9), attr, "Programmbearbeitung beendet !");
  screen.WriteAttr(left + 3, row(12), 31, Cp("<─┘=Eingabe"));
  // There is no program address to report on this system.
  screen.WriteAttr(left + 13, row(5), attr, "unbekannt");
  char number[16];
  std::snprintf(number, sizeof number, "%5d", code);
  screen.WriteAttr(left + 13, row(6), attr, number);
  screen.WriteAttr(left + 13, row(7), attr, description);

  // Mouse buttons close the box as well; other codes, pointer movement among them, are read and
  // ignored.
  for (;;) {
    const KeyCode key = keyboard.ReadKeyCode();
    if (key == keys::kEnter || key == keys::kEsc || key == keys::kMouseLeftButton ||
        key == keys::kMouseRightButton)
      break;
  }
  screen.RestoreAll(saved);
  screen.CursorNormal();
  screen.MoveCursor(1, 24);
}

}  // namespace bukiva
