/*
 * Runs the shell with the application's screen, nested and port members.
 */
#include "commands/shell_command.hh"

#include "menus/dos_shell.hh"

namespace bukiva {

void DosShellCommand(App& app) {
  RunDosShell(app.screen, app.nested, app.port);
}

}  // namespace bukiva
