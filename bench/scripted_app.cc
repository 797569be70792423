/*
 * Opens a catalogue in an App on a scripted terminal and shows card 0.
 */
#include "commands/card_display.hh"
#include "bench/bench_sections.hh"

namespace bukiva::bench {

ScriptedApp::ScriptedApp(const std::string& catalogue) : app(terminal, kColourMode) {
  app.session.catalogue_name = catalogue;
  app.session.current_card = 0;
  ShowCard(app, 0);
}

}  // namespace bukiva::bench
