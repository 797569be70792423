/*
 * Gathers the App's dialogs, windows, keyboard and printer and the session's catalogue, card and
 * message colours, and passes them to PrintCommand with the job.
 */
#include "catalogue/commands/print_commands.hh"

#include "printing/print_command.hh"

namespace bukiva {

void PrintJobCommand(App& app, int job) {
  const CatalogueSession& s = app.session;
  PrintServices services{app.dialogs, app.windows, app.keyboard, app.printer};
  const PrintRequest request{s.catalogue_name, s.current_card, s.colours.message_foreground,
                             s.colours.message_background};
  PrintCommand(services, request, job);
}

}  // namespace bukiva
