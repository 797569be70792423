#include "menus/menu_tables.hh"

#include <stdexcept>

#include "menus/command_codes.hh"
#include "text/cp437.hh"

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

PullDownMenu Datei() {
  return {.column = 3, .row = 7, .width = 22, .height = 12,
          .title = "DATEI", .title_column = 11, .title_row = 8,
          .separator_column = 4, .separator_row = 9, .separator_length = 20,
          .item_column = 4,
          .items = {
              {.code = codes::kLoadCatalogue, .row = 10, .label = Cp("Laden           F3"),
               .hot_letter = 'L', .hot_column = 5, .key = 'L',
               .status = Cp("Einladen einer Datei von Diskette/Platte")},
              {.code = codes::kNewCatalogue, .row = 11, .label = Cp("Neue Datei anlegen"),
               .hot_letter = 'N', .hot_column = 5, .key = 'N',
               .status = Cp("Erstellung einer neuen Datei")},
              {.code = codes::kShowDirectory, .row = 13, .label = Cp("Verzeichnis       "),
               .hot_letter = 'V', .hot_column = 5, .key = 'V',
               .status = Cp("Aktuelles DOS Verzeichnis ansehen")},
              {.code = codes::kDeleteCatalogue, .row = 14, .label = Cp("Löschen           "),
               .status = Cp("Datei auf dem Datenträger löschen")},
              {.code = codes::kRenameCatalogue, .row = 15, .label = Cp("Umbenennen        "),
               .hot_letter = 'U', .hot_column = 5, .key = 'U',
               .status = Cp("Derzeitige Datei umbenennen")},
              {.code = codes::kOsShell, .row = 17, .label = Cp("OS shell          "),
               .hot_letter = 'O', .hot_column = 5, .key = 'O',
               .status = Cp("Aufruf des Betriebssystems")},
          }};
}

PullDownMenu Karteikarte() {
  return {.column = 25, .row = 14, .width = 19, .height = 8,
          .title = "KARTEIKARTE", .title_column = 29, .title_row = 15,
          .separator_column = 26, .separator_row = 16, .separator_length = 17,
          .item_column = 26,
          .items = {
              {.code = codes::kEditCard, .row = 17, .label = Cp("Editieren    F2"),
               .hot_letter = 'E', .hot_column = 27, .key = 'E', .extra_keys = {keys::kF2},
               .status = Cp("Die Daten der aktuellen Karteikarte nachbearbeiten")},
              {.code = codes::kNewCard, .row = 18, .label = Cp("Neu      INS,F4"),
               .hot_letter = 'N', .hot_column = 27, .key = 'N',
               .extra_keys = {keys::kF4, keys::kIns},
               .status = Cp("Eine neue Karte an das Ende der Datei anfügen")},
              {.code = codes::kDeleteCard, .row = 19, .label = Cp("Löschen  DEL,F8"),
               .hot_letter = 'L', .hot_column = 27, .key = 'L',
               .extra_keys = {keys::kF8, keys::kDel},
               .status = Cp("Die aktuelle Karte aus der Datei löschen")},
              {.code = codes::kDuplicateCard, .row = 20, .label = Cp("Duplizieren    "),
               .hot_letter = 'D', .hot_column = 27, .key = 'D',
               .status = Cp("Die aktuelle Karte an das Ende der Datei duplizieren")},
          }};
}

PullDownMenu Suchfunktionen() {
  return {.column = 42, .row = 10, .width = 27, .height = 13,
          .title = "SUCHEN", .title_column = 52, .title_row = 11,
          .separator_column = 43, .separator_row = 12, .separator_length = 25,
          .item_column = 43,
          .items = {
              {.code = codes::kSearchAuthor, .row = 13, .label = Cp("nach Autor       suchen"),
               .hot_letter = 'A', .hot_column = 49, .key = 'A',
               .status = Cp("Eine Karte anhand des Autors auffinden")},
              {.code = codes::kSearchTitle, .row = 14, .label = Cp("nach Titel       suchen"),
               .hot_letter = 'T', .hot_column = 49, .key = 'T',
               .status = Cp("Eine Karte anhand eines Titels auffinden")},
              {.code = codes::kSearchSubject, .row = 15, .label = Cp("nach Sachgebiet  suchen"),
               .hot_letter = 'S', .hot_column = 49, .key = 'S',
               .status = Cp("Eine Karte anhand eines Sachgebiets auffinden")},
              {.code = codes::kSearchIsbn, .row = 16, .label = Cp("nach ISBN        suchen"),
               .hot_letter = 'I', .hot_column = 49, .key = 'I',
               .status = Cp("Eine Karte anhand einer ISBN-Bezeichnung auffinden")},
              {.code = codes::kSearchBorrower, .row = 17, .label = Cp("nach Verleiher   suchen"),
               .hot_letter = 'r', .hot_column = 51, .key = 'R',
               .status = Cp("Eine Karte anhand eines Leihers auffinden")},
              {.code = codes::kNextCard, .row = 18, .label = Cp("Vorwärts blättern  PgDn"),
               .hot_letter = 'V', .hot_column = 44, .key = 'V',
               .status = Cp("Eine Karte vorwärts blättern")},
              {.code = codes::kPreviousCard, .row = 19, .label = Cp("Zurück   blättern  PgUp"),
               .hot_letter = 'u', .hot_column = 45, .key = 'U',
               .status = Cp("Eine Karte zurück blättern")},
              {.code = codes::kFirstCard, .row = 20, .label = Cp("Erste  Karte           "),
               .hot_letter = 'E', .hot_column = 44, .key = 'E',
               .status = Cp("Zur ersten Karte der Datei blättern")},
              {.code = codes::kLastCard, .row = 21, .label = Cp("Letzte Karte           "),
               .hot_letter = 'z', .hot_column = 47, .key = 'Z',
               .status = Cp("Zur letzten Karte der Datei blättern")},
          }};
}

PullDownMenu Markieren() {
  return {.column = 30, .row = 10, .width = 30, .height = 14,
          .title = "MARKIEREN", .title_column = 39, .title_row = 11,
          .separator_column = 31, .separator_row = 12, .separator_length = 28,
          .item_column = 31,
          .items = {
              {.code = codes::kMarkCard, .row = 13, .label = Cp("Markiere Karte           +"),
               .hot_letter = 'M', .hot_column = 32, .key = 'M',
               .status = Cp("Aktuelle Karte markieren")},
              {.code = codes::kUnmarkCard, .row = 14, .label = Cp("Karte nicht markieren    -"),
               .hot_letter = 'K', .hot_column = 32, .key = 'K',
               .status = Cp("An der aktuelle Karte die Markierung entfernen")},
              {.code = codes::kMarkByAuthor, .row = 15, .label = Cp("nach Autor      markieren "),
               .hot_letter = 'c', .hot_column = 34, .key = 'C',
               .status = Cp("Karten anhand eines Suchworts im Feld Autor markieren")},
              {.code = codes::kMarkByTitle, .row = 16, .label = Cp("nach Titel      markieren "),
               .hot_letter = 'T', .hot_column = 37, .key = 'T',
               .status = Cp("Karten anhand eines Suchworts im Feld Titel markieren")},
              {.code = codes::kMarkBySubject, .row = 17, .label = Cp("nach Sachgebiet markieren "),
               .hot_letter = 'S', .hot_column = 37, .key = 'S',
               .status = Cp("Karten anhand eines Suchworts im Feld Sachgebiet markieren")},
              {.code = codes::kMarkByBorrower, .row = 18, .label = Cp("nach Geliehen   markieren "),
               .hot_letter = 'G', .hot_column = 37, .key = 'G',
               .status = Cp("Karten anhand eines Suchworts im Feld Geliehen von markieren")},
              {.code = codes::kUnmarkAll, .row = 19, .label = Cp("Alle Markierungen aufheben"),
               .hot_letter = 'l', .hot_column = 33, .key = 'L',
               .status = Cp("Alle Markierungen der Datei werden aufgehoben")},
              {.code = codes::kNextMarked, .row = 20, .label = Cp("Nächste   markierte Karte "),
               .hot_letter = 'N', .hot_column = 32, .key = 'N',
               .status = Cp("Zur nächsten markierten Karten blättern")},
              {.code = codes::kPreviousMarked, .row = 21, .label = Cp("Vorherige markierte Karte "),
               .hot_letter = 'V', .hot_column = 32, .key = 'V',
               .status = Cp("Zur vorherigen markierten Karte blättern")},
              {.code = codes::kExportMarked, .row = 22, .label = Cp("markierte -> datei        "),
               .status = Cp("Alle markierten Karten in einer externen Datei sichern")},
          }};
}

PullDownMenu Ausdrucken() {
  return {.column = 9, .row = 12, .width = 26, .height = 9,
          .title = "       AUSDRUCKEN", .title_column = 10, .title_row = 13,
          .separator_column = 10, .separator_row = 14, .separator_length = 24,
          .item_column = 10,
          .items = {
              {.code = codes::kPrintCard, .row = 15, .label = Cp("Aktuelle Karte drucken"),
               .hot_letter = 'A', .hot_column = 11, .key = 'A',
               .status = Cp("Ausdruck der gerade aktuellen Karteikarte")},
              {.code = codes::kPrintAllCards, .row = 16, .label = Cp("Alle Karten drucken   "),
               .hot_letter = 'l', .hot_column = 12, .key = 'L',
               .status = Cp("Ausdruck aller Karten der Datei")},
              {.code = codes::kPrintMarkedCards, .row = 17, .label = Cp("Markierte drucken     "),
               .hot_letter = 'M', .hot_column = 11, .key = 'M',
               .status = Cp("Ausdruck aller markierten Karten der Datei")},
              {.code = codes::kPrintTitleList, .row = 18, .label = Cp("Liste aller Titel     "),
               .hot_letter = 'i', .hot_column = 12, .key = 'I',
               .status = Cp("Ausdruck einer Liste aller Titel")},
              {.code = codes::kPrintMarkedTitleList, .row = 19,
               .label = Cp("Liste der markierten  "), .hot_letter = 'd', .hot_column = 17,
               .key = 'D',
               .status = Cp("Ausdruck einer Liste mit den Titeln aller markierten Karten")},
          }};
}

PullDownMenu Setup(int shadow) {
  return {.column = 60, .row = 11, .width = 18, .height = 8,
          .title = "      SETUP", .title_column = 61, .title_row = 12,
          .separator_column = 61, .separator_row = 13, .separator_length = 16,
          .item_column = 61,
          .items = {
              {.code = codes::kMenuColours, .row = 14, .label = Cp("Pop-up-Menü   "),
               .hot_letter = 'P', .hot_column = 62, .key = 'P',
               .status = Cp("Einstellen der Farbe der Menüfenster")},
              {.code = codes::kMessageColours, .row = 15, .label = Cp("Nachrichten   "),
               .hot_letter = 'N', .hot_column = 62, .key = 'N',
               .status = Cp("Einstellen der Farbe der Nachrichtenfenster")},
              {.code = codes::kToggleShadow, .row = 16,
               .label = Cp(shadow == 1 ? "Menüschatten √" : "Menüschatten  "), .hot_letter = 'M',
               .hot_column = 62, .key = 'M', .status = Cp("Menüschatten aktivieren/deaktivieren")},
              {.code = codes::kInfo, .row = 17, .label = Cp("Info       F10"), .hot_letter = 'I',
               .hot_column = 62, .key = 'I',
               .status = Cp("Informationen über Datei und Datenträger anzeigen")},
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
