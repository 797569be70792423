// The five print jobs of AUSDRUCKEN and the printer's error window.
#pragma once

#include <cstdint>
#include <string>

#include "editing/dialogs.hh"
#include "printing/printer.hh"
#include "screen/keyboard.hh"
#include "screen/windows.hh"

namespace bukiva {

// What a job draws with and prints to; all owned by the program.
struct PrintServices {
  Dialogs& dialogs;
  OverlappingWindows& windows;
  Keyboard& keyboard;
  Printer& printer;
};

// Shows the error window for a non-zero flag, waits for a key, then sets the flag to 1.
void PrinterErrorBox(OverlappingWindows& windows, Keyboard& keyboard, int& abort_flag);

// Lines 3-23 of card k's block.
void PrintCurrentCard(PrintServices& services, const std::string& card_file, int32_t k);
// Two cards a sheet, a sheet change after each pair.
void PrintAllCards(PrintServices& services, const std::string& card_file,
                   int message_foreground, int message_background);
// The cards marked 1, two a sheet, a form feed and a sheet change after each pair.
void PrintMarkedCards(PrintServices& services, const std::string& card_file,
                      int message_foreground, int message_background);
// Heading and one title line per card, 61 a sheet.
void PrintTitleList(PrintServices& services, const std::string& card_file,
                    int message_foreground, int message_background);
// Heading and one title line per marked card, 57 a sheet.
void PrintMarkedTitleList(PrintServices& services, const std::string& card_file,
                          int message_foreground, int message_background);

}  // namespace bukiva
