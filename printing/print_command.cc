#include "printing/print_command.hh"

#include "text/cp437.hh"

namespace bukiva {

bool PrinterReady(Printer& printer) { return printer.Ready(); }

void PrintCommand(PrintServices& services, const PrintRequest& request, int job) {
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
    case 1:
      PrintCurrentCard(services, card_file, request.current_card);
      break;
    case 2:
      PrintAllCards(services, card_file, f, b);
      break;
    case 3:
      PrintMarkedCards(services, card_file, f, b);
      break;
    case 4:
      PrintTitleList(services, card_file, f, b);
      break;
    case 5:
      PrintMarkedTitleList(services, card_file, f, b);
      break;
    default:
      break;
  }
}

}  // namespace bukiva
