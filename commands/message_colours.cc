/*
 * Copies the session's message colours and the screen's monochrome state into the file picker;
 * call it again after each change.
 */
#include "commands/message_colours.hh"

namespace bukiva {

void HandMessageColoursToPicker(App& app) {
  app.file_picker.SetMessageColours(app.session.colours.message_foreground,
                                    app.session.colours.message_background,
                                    app.screen.Monochrome());
}

}  // namespace bukiva
