/*
 * Checks that a catalogue is open and that the printer is ready, then hands over to the print
 * function for the job. If a check fails, a message box says why and nothing is printed.
 */
#include "printing/print_command.hh"

#include "text/cp437.hh"

namespace bukiva {

bool PrinterReady(Printer& printer) { return printer.Ready(); }

void PrintCommand(PrintServices& services, const PrintRequest& request, PrintJob job) {
  // Set before the checks, because both refusal boxes below use these colours.
  services.dialogs.SetMessageColours(request.message_foreground, request.message_background);
  if (request.card_file.empty()) {
    services.dialogs.MessageBox(Cp("Keine Datei in Bearbeitung."));
    return;
  }
  if (!PrinterReady(services.printer)) {
    services.dialogs.MessageBox(Cp("Der Drucker ist nicht bereit !"));
    return;
  }
  const std::string& card_file = request.card_file;
  const int f = request.message_foreground, b = request.message_background;
  switch (job) {
    // No message colours are passed here: a single card never asks for a new sheet, the one place
    // where a job uses them.
    case PrintJob::kCurrentCard:
      PrintCurrentCard(services, card_file, request.current_card);
      break;
    case PrintJob::kAllCards:
      PrintAllCards(services, card_file, f, b);
      break;
    case PrintJob::kMarkedCards:
      PrintMarkedCards(services, card_file, f, b);
      break;
    case PrintJob::kTitleList:
      PrintTitleList(services, card_file, f, b);
      break;
    case PrintJob::kMarkedTitleList:
      PrintMarkedTitleList(services, card_file, f, b);
      break;
  }
}

}  // namespace bukiva
