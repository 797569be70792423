/*
 * Runs the palette window on one of the session's colour pairs. Both commands share ChoosePair,
 * which writes through its references only when a choice was made; a new message pair must also be
 * handed to the file picker.
 */
#include "commands/setup_commands.hh"

#include "commands/card_display.hh"
#include "commands/message_colours.hh"
#include "menus/colour_chooser.hh"

namespace bukiva {
namespace {


// Lets the user change the pair in the palette window; true when the new pair was taken.
bool ChoosePair(App& app, int& foreground, int& background) {
  const ScreenSnapshot saved = app.screen.SaveAll();
  const ColourChooser chooser{app.screen, app.keyboard, app.nested,
                              app.session.colours.message_foreground,
                              app.session.colours.message_background};
  // The chooser works on copies, because a cancelled choice comes back as a foreground of
  // kColoursCancelled or more, which must not reach the session.
  int new_foreground = foreground;
  int new_background = background;
  ChooseColours(chooser, new_foreground, new_background);
  const bool taken = new_foreground < kColoursCancelled;
  if (taken) {
    foreground = new_foreground;
    background = new_background;
  }
  app.screen.RestoreAll(saved);
  if (app.session.CatalogueOpen()) ShowCard(app, app.session.current_card);
  return taken;
}

}  // namespace

void MenuColoursCommand(App& app) {
  ColourSettings& c = app.session.colours;
  ChoosePair(app, c.menu_foreground, c.menu_background);
}

void MessageColoursCommand(App& app) {
  ColourSettings& c = app.session.colours;
  if (ChoosePair(app, c.message_foreground, c.message_background)) HandMessageColoursToPicker(app);
}

}  // namespace bukiva
