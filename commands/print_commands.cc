#include "commands/print_commands.hh"

#include "commands/catalogue_guard.hh"
#include "printing/print_command.hh"

namespace bukiva {

void PrintJobCommand(App& app, PrintJob job) {
  const CatalogueSession& s = app.session;
  PrintServices services{app.dialogs, app.windows, app.keyboard, app.printer};
  const PrintRequest request{s.CardFile(), s.current_card, s.colours.message_foreground,
                             s.colours.message_background};
  // A job prints one state of the catalogue; other programs' changes wait for its end.
  const CatalogueGuard guard(app, LockKind::Shared);
  if (!guard) return;
  PrintCommand(services, request, job);
}

}  // namespace bukiva
