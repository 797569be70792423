#include "commands/message_colours.hh"

namespace bukiva {

void HandMessageColoursToMenus(App& app) {
  app.menu_state.message_foreground = app.session.colours.message_foreground;
  app.menu_state.message_background = app.session.colours.message_background;
}

void HandMessageColoursToPicker(App& app) {
  app.file_picker.SetMessageColours(app.session.colours.message_foreground,
                                    app.session.colours.message_background,
                                    app.screen.Monochrome());
}

}  // namespace bukiva
