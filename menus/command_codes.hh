// The command codes that the menu bar hands to the dispatcher, named once. A code is text: the
// menu digit and the item number the item was given ("23" = KARTEIKARTE, item 3), and a few
// codes of their own for the bar's keys. A code never changes once given: it names the record
// of the command table (app/command_table.cc), so moving an item never re-routes a command.
#pragma once

#include <string>

namespace bukiva::codes {

// DATEI
inline constexpr char kLoadCatalogue[] = "11";
inline constexpr char kNewCatalogue[] = "12";
inline constexpr char kShowDirectory[] = "13";
inline constexpr char kDeleteCatalogue[] = "14";
inline constexpr char kRenameCatalogue[] = "15";
inline constexpr char kOsShell[] = "16";

// KARTEIKARTE
inline constexpr char kEditCard[] = "21";
inline constexpr char kNewCard[] = "22";
inline constexpr char kDeleteCard[] = "23";
inline constexpr char kDuplicateCard[] = "24";

// SUCHFUNKTIONEN
inline constexpr char kSearchAuthor[] = "31";
inline constexpr char kSearchTitle[] = "32";
inline constexpr char kSearchSubject[] = "33";
inline constexpr char kSearchIsbn[] = "34";
inline constexpr char kSearchBorrower[] = "35";
inline constexpr char kNextCard[] = "36";
inline constexpr char kPreviousCard[] = "37";
inline constexpr char kFirstCard[] = "38";
inline constexpr char kLastCard[] = "39";

// MARKIEREN
inline constexpr char kMarkCard[] = "41";
inline constexpr char kUnmarkCard[] = "42";
inline constexpr char kMarkByAuthor[] = "43";
inline constexpr char kMarkByTitle[] = "44";
inline constexpr char kMarkBySubject[] = "45";
inline constexpr char kMarkByBorrower[] = "46";
inline constexpr char kUnmarkAll[] = "47";
inline constexpr char kNextMarked[] = "48";
inline constexpr char kPreviousMarked[] = "49";
inline constexpr char kExportMarked[] = "410";
// The bar's + and - keys: the same commands, but the bar keeps its selected menu.
inline constexpr char kMarkCardKey[] = "441";
inline constexpr char kUnmarkCardKey[] = "442";

// AUSDRUCKEN
inline constexpr char kPrintCard[] = "51";
inline constexpr char kPrintAllCards[] = "52";
inline constexpr char kPrintMarkedCards[] = "53";
inline constexpr char kPrintTitleList[] = "54";
inline constexpr char kPrintMarkedTitleList[] = "55";

// SETUP
inline constexpr char kMenuColours[] = "61";
inline constexpr char kMessageColours[] = "62";
inline constexpr char kToggleShadow[] = "63";
inline constexpr char kInfo[] = "64";

// The bar's F10 key (the same window as SETUP Info) and ENDE.
inline constexpr char kInfoKey[] = "INFO";
inline constexpr char kQuit[] = "ENDE";

// Help: kHelp followed by a menu digit and an item digit; the bar's F1 sends menu 0 and the
// selected bar menu as the item ("F104": help on MARKIEREN).
inline constexpr char kHelp[] = "F1";
inline std::string HelpCode(int major, int minor) {
  return kHelp + std::to_string(major) + std::to_string(minor);
}

}  // namespace bukiva::codes
