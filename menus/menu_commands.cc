/*
 * Looks up a bar key among the commands' shortcuts; the first match in table order wins, and the
 * result points into the caller's table.
 */
#include "menus/menu_commands.hh"

#include <algorithm>

namespace bukiva {

const MenuCommand* CommandForBarKey(MenuCommands commands, KeyCode key) {
  for (const MenuCommand& command : commands) {
    if (std::find(command.keys.begin(), command.keys.end(), key) != command.keys.end()) {
      return &command;
    }
  }
  return nullptr;
}

}  // namespace bukiva
