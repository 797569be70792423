#include "menus/menu_tables.hh"

#include <stdexcept>

#include "screen/cp437.hh"

namespace bukiva {

const std::string& MenuBarText() {
  static const std::string text =
      "  DATEI   KARTEIKARTE   SUCHFUNKTIONEN   MARKIEREN   AUSDRUCKEN   SETUP   ENDE  ";
  return text;
}

const BarMenu& BarMenuAt(int menu) {
  static const std::array<BarMenu, kMenuCount> menus = {{
      {"DATEI", 3, 'D', 3, 2, Cp("Dateioperationen")},
      {"KARTEIKARTE", 11, 'K', 11, 10,
       Cp("Funktionen zum Editieren und Erfassen und Datensätzen")},
      {"SUCHFUNKTIONEN", 25, 'F', 29, 24, Cp("Funktionen zum Suchen nach Daten")},
      {"MARKIEREN", 42, 'M', 42, 41, Cp("Funktionen zum Filtern von Daten")},
      {"AUSDRUCKEN", 54, 'A', 54, 53, Cp("Druckfunktionen")},
      {"SETUP", 67, 'S', 67, 66, Cp("Oberflächeneinstellungen etc.")},
      {"ENDE", 75, 'E', 75, 74, Cp("Ende von BUKIVA")},
  }};
  if (menu < 1 || menu > kMenuCount) throw std::out_of_range("menu number");
  return menus[menu - 1];
}

namespace {

MenuItem Item(int row, const char* label, char hot, int hot_column, char key,
              const char* status, std::vector<KeyCode> extra_keys = {}) {
  return MenuItem{row,  Cp(label), static_cast<uint8_t>(hot), hot_column, key,
                  std::move(extra_keys), Cp(status)};
}

PullDownMenu Datei() {
  return {3, 7, 22, 12, "DATEI", 11, 8, 4, 9, 20, 4,
          {
              Item(10, "Laden           F3", 'L', 5, 'L',
                   "Einladen einer Datei von Diskette/Platte"),
              Item(11, "Neue Datei anlegen", 'N', 5, 'N', "Erstellung einer neuen Datei"),
              Item(13, "Verzeichnis       ", 'V', 5, 'V', "Aktuelles DOS Verzeichnis ansehen"),
              Item(14, "Löschen           ", 0, 0, 0, "Datei auf dem Datenträger löschen"),
              Item(15, "Umbenennen        ", 'U', 5, 'U', "Derzeitige Datei umbenennen"),
              Item(17, "OS shell          ", 'O', 5, 'O', "Aufruf des Betriebssystems"),
          }};
}

PullDownMenu Karteikarte() {
  return {25, 14, 19, 8, "KARTEIKARTE", 29, 15, 26, 16, 17, 26,
          {
              Item(17, "Editieren    F2", 'E', 27, 'E',
                   "Die Daten der aktuellen Karteikarte nachbearbeiten", {keys::kF2}),
              Item(18, "Neu      INS,F4", 'N', 27, 'N',
                   "Eine neue Karte an das Ende der Datei anfügen", {keys::kF4, keys::kIns}),
              Item(19, "Löschen  DEL,F8", 'L', 27, 'L', "Die aktuelle Karte aus der Datei löschen",
                   {keys::kF8, keys::kDel}),
              Item(20, "Duplizieren    ", 'D', 27, 'D',
                   "Die aktuelle Karte an das Ende der Datei duplizieren"),
          }};
}

PullDownMenu Suchfunktionen() {
  return {42, 10, 27, 13, "SUCHEN", 52, 11, 43, 12, 25, 43,
          {
              Item(13, "nach Autor       suchen", 'A', 49, 'A',
                   "Eine Karte anhand des Autors auffinden"),
              Item(14, "nach Titel       suchen", 'T', 49, 'T',
                   "Eine Karte anhand eines Titels auffinden"),
              Item(15, "nach Sachgebiet  suchen", 'S', 49, 'S',
                   "Eine Karte anhand eines Sachgebiets auffinden"),
              Item(16, "nach ISBN        suchen", 'I', 49, 'I',
                   "Eine Karte anhand einer ISBN-Bezeichnung auffinden"),
              Item(17, "nach Verleiher   suchen", 'r', 51, 'R',
                   "Eine Karte anhand eines Leihers auffinden"),
              Item(18, "Vorwärts blättern  PgDn", 'V', 44, 'V', "Eine Karte vorwärts blättern"),
              Item(19, "Zurück   blättern  PgUp", 'u', 45, 'U', "Eine Karte zurück blättern"),
              Item(20, "Erste  Karte           ", 'E', 44, 'E',
                   "Zur ersten Karte der Datei blättern"),
              Item(21, "Letzte Karte           ", 'z', 47, 'Z',
                   "Zur letzten Karte der Datei blättern"),
          }};
}

PullDownMenu Markieren() {
  return {30, 10, 30, 14, "MARKIEREN", 39, 11, 31, 12, 28, 31,
          {
              Item(13, "Markiere Karte           +", 'M', 32, 'M', "Aktuelle Karte markieren"),
              Item(14, "Karte nicht markieren    -", 'K', 32, 'K',
                   "An der aktuelle Karte die Markierung entfernen"),
              Item(15, "nach Autor      markieren ", 'c', 34, 'C',
                   "Karten anhand eines Suchworts im Feld Autor markieren"),
              Item(16, "nach Titel      markieren ", 'T', 37, 'T',
                   "Karten anhand eines Suchworts im Feld Titel markieren"),
              Item(17, "nach Sachgebiet markieren ", 'S', 37, 'S',
                   "Karten anhand eines Suchworts im Feld Sachgebiet markieren"),
              Item(18, "nach Geliehen   markieren ", 'G', 37, 'G',
                   "Karten anhand eines Suchworts im Feld Geliehen von markieren"),
              Item(19, "Alle Markierungen aufheben", 'l', 33, 'L',
                   "Alle Markierungen der Datei werden aufgehoben"),
              Item(20, "Nächste   markierte Karte ", 'N', 32, 'N',
                   "Zur nächsten markierten Karten blättern"),
              Item(21, "Vorherige markierte Karte ", 'V', 32, 'V',
                   "Zur vorherigen markierten Karte blättern"),
              Item(22, "markierte -> datei        ", 0, 0, 0,
                   "Alle markierten Karten in einer externen Datei sichern"),
          }};
}

PullDownMenu Ausdrucken() {
  return {9, 12, 26, 9, "       AUSDRUCKEN", 10, 13, 10, 14, 24, 10,
          {
              Item(15, "Aktuelle Karte drucken", 'A', 11, 'A',
                   "Ausdruck der gerade aktuellen Karteikarte"),
              Item(16, "Alle Karten drucken   ", 'l', 12, 'L', "Ausdruck aller Karten der Datei"),
              Item(17, "Markierte drucken     ", 'M', 11, 'M',
                   "Ausdruck aller markierten Karten der Datei"),
              Item(18, "Liste aller Titel     ", 'i', 12, 'I', "Ausdruck einer Liste aller Titel"),
              Item(19, "Liste der markierten  ", 'd', 17, 'D',
                   "Ausdruck einer Liste mit den Titeln aller markierten Karten"),
          }};
}

PullDownMenu Setup(int shadow) {
  return {60, 11, 18, 8, "      SETUP", 61, 12, 61, 13, 16, 61,
          {
              Item(14, "Pop-up-Menü   ", 'P', 62, 'P', "Einstellen der Farbe der Menüfenster"),
              Item(15, "Nachrichten   ", 'N', 62, 'N',
                   "Einstellen der Farbe der Nachrichtenfenster"),
              Item(16, shadow == 1 ? "Menüschatten √" : "Menüschatten  ", 'M', 62, 'M',
                   "Menüschatten aktivieren/deaktivieren"),
              Item(17, "Info       F10", 'I', 62, 'I',
                   "Informationen über Datei und Datenträger anzeigen"),
          }};
}

}  // namespace

PullDownMenu PullDownAt(int menu, int shadow) {
  switch (menu) {
    case 1: return Datei();
    case 2: return Karteikarte();
    case 3: return Suchfunktionen();
    case 4: return Markieren();
    case 5: return Ausdrucken();
    case 6: return Setup(shadow);
  }
  throw std::out_of_range("pull-down menu number");
}

}  // namespace bukiva
