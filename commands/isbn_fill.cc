#include "commands/isbn_fill.hh"

#include <optional>

#include "editing/card_form.hh"
#include "lookup/book_fields.hh"
#include "lookup/isbn.hh"
#include "lookup/isbn_lookup.hh"
#include "lookup/lookup_settings.hh"
#include "text/cp437.hh"

namespace bukiva {
namespace {

// How long one wait for the network lasts before the keyboard is looked at again.
constexpr int kKeyboardPollMs = 50;
// A message box holds at most this many characters on the 80-column screen.
constexpr size_t kLongestMessage = 76;

void TellInBox(App& app, const std::string& utf8) {
  std::string text = Cp(utf8);
  if (text.size() > kLongestMessage) text.resize(kLongestMessage);
  app.Message(text);
}

// The lookup with its status box; nothing when the user gave up.
std::optional<LookupOutcome> WaitForLookup(App& app, const LookupSettings& settings,
                                           const IsbnCheck& isbn) {
  const ScreenSnapshot under_box = app.screen.SaveAll();
  app.StatusBox(Cp("ISBN wird nachgeschlagen ... (Esc bricht ab)"));
  std::optional<LookupOutcome> outcome;
  {
    IsbnLookup lookup(settings);
    const size_t item = lookup.Add(isbn);
    // Polling brings the box to the terminal before the first wait.
    bool given_up = app.keyboard.PollEsc();
    while (!given_up && lookup.Step(kKeyboardPollMs)) given_up = app.keyboard.PollEsc();
    if (!given_up) outcome = lookup.Outcome(item);
  }  // a lookup given up closes its connections here
  app.screen.RestoreAll(under_box);
  return outcome;
}

}  // namespace

void FillCardFromIsbn(App& app, CardRecord& card) {
  std::string settings_error;
  const LookupSettings settings = SettingsFromEnvironment(settings_error);
  if (!settings_error.empty()) {
    TellInBox(app, settings_error);
    return;
  }
  if (settings.sources.empty()) {
    TellInBox(app, "ISBN-Suche abgeschaltet (BUKIVA_ISBN_SOURCES=none).");
    return;
  }
  const IsbnCheck isbn = CheckIsbn(card.fields[kIsbn]);
  switch (isbn.status) {
    case IsbnCheck::kEmpty:
      TellInBox(app, "Bitte zuerst die ISBN eingeben.");
      return;
    case IsbnCheck::kWrongCheckDigit:
      TellInBox(app, "ISBN ungültig: Prüfziffer falsch.");
      return;
    case IsbnCheck::kMalformed:
      TellInBox(app, "ISBN ungültig: keine ISBN-10 oder ISBN-13.");
      return;
    case IsbnCheck::kValid:
      break;
  }
  const std::optional<LookupOutcome> outcome = WaitForLookup(app, settings, isbn);
  if (!outcome) return;
  switch (outcome->kind) {
    case LookupOutcome::kFound: {
      const Transliteration latin;
      const LookedUpCard found =
          CardFromBook(outcome->book, Utf8FromCp437(card.fields[kIsbn]), latin);
      FillEmptyFields(card, found.card);
      WriteCardValues(app.screen, card);
      return;
    }
    case LookupOutcome::kFailed:
      TellInBox(app, outcome->failure);
      return;
    case LookupOutcome::kNotFound:
    case LookupOutcome::kOpen:
      TellInBox(app, "Zu dieser ISBN wurde nichts gefunden.");
      return;
  }
}

}  // namespace bukiva
