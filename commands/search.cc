#include "commands/search.hh"

#include "commands/card_display.hh"
#include "commands/catalogue_guard.hh"
#include "files/catalogue_files.hh"
#include "files/slot_reader.hh"
#include "files/word_match.hh"
#include "editing/card_form.hh"
#include "text/cp437.hh"

namespace bukiva {

namespace {

constexpr int kSearchWordMaximum = 38;
constexpr int kChoiceRow = 25;

void DrawChoiceBar(Screen& screen) {
  screen.ShowLineMessage(kChoiceRow, 15, 0, "WEITERSUCHEN      ABBRECHEN");
  const int hot = screen.Monochrome() ? 8 : 11;
  screen.WriteAt(27, kChoiceRow, hot, 0, "W");
  screen.WriteAt(45, kChoiceRow, hot, 0, "A");
}

void DrawSelectedButton(Screen& screen, int selection) {
  if (selection == kContinue) {
    screen.WriteAt(26, kChoiceRow, 0, 7, " WEITERSUCHEN ");
  } else {
    screen.WriteAt(44, kChoiceRow, 0, 7, " ABBRECHEN ");
  }
}

// Shows the hit as the current card with the matching field written again in white on black.
// False when the catalogue did not pass its check on the way (it is closed then).
bool PresentHit(App& app, const FieldHit& hit) {
  CatalogueSession& s = app.session;
  s.current_card = hit.card;
  ShowCard(app, hit.card);
  if (!s.CatalogueOpen()) return false;
  const FieldPlace& place = kFieldPlaces[hit.field];
  app.screen.WriteAt(place.column, place.row, 15, 0, s.card.fields[hit.field]);
  return true;
}

}  // namespace

std::optional<std::string> AskSearchWord(App& app) {
  Screen& screen = app.screen;
  const ScreenSnapshot saved = screen.SaveAll();
  screen.DrawBox(20, 10, 61, 14, 0, 7, 1);
  screen.DrawShadow(20, 10, 42, 5);
  screen.WriteAt(34, 11, 0, 7, "Suchbegriff:");
  screen.CursorNormal();
  LineEditor editor = app.Editor();
  const EditResult result = EditText(editor, 22, 13, kSearchWordMaximum, " ");
  screen.CursorHide();
  screen.RestoreAll(saved);
  if (result.exit_code == 27 || result.text.empty()) return std::nullopt;
  return result.text;
}

int AskContinue(App& app) {
  Screen& screen = app.screen;
  const ScreenSnapshot saved = screen.SaveAll();
  DrawChoiceBar(screen);
  int selection = kContinue;
  for (;;) {
    DrawSelectedButton(screen, selection);
    const KeyCode key = app.keyboard.ReadKeyCode();
    if (key == keys::kEnter || key == keys::kMouseLeftButton) break;
    if (key == 'W' || key == 'w') {
      selection = kContinue;
      break;
    }
    if (key == 'A' || key == 'a') {
      selection = kCancel;
      break;
    }
    if (key == keys::kLeft || key == keys::kRight || key == keys::kMouseLeft ||
        key == keys::kMouseRight) {
      DrawChoiceBar(screen);
      selection = selection == kContinue ? kCancel : kContinue;
    }
  }
  screen.RestoreLine(kChoiceRow);
  screen.RestoreAll(saved);
  return selection;
}

void SearchCards(App& app, SearchKind kind) {
  CatalogueSession& s = app.session;
  if (!app.RequireCatalogue()) return;
  const std::optional<std::string> word = AskSearchWord(app);
  if (!word) {
    ShowCard(app, s.current_card);
    return;
  }
  // Each stretch of the scan up to a hit sees one state; while the user looks at a hit, other
  // programs may write.
  std::optional<CatalogueGuard> guard(std::in_place, app, LockKind::Shared);
  if (!*guard) return;
  const int32_t last_index = ReadLastIndex(s.CardFile());
  if (last_index < 0) {
    guard->Release();
    // No card to read: an empty catalogue need not have a card file yet.
    app.Message(Cp("Keine Karte (mehr) gefunden!"));
    return;
  }
  CardFileScanner cards(s.CardFile());
  WordScan scan(cards, SearchFields(kind), *word, last_index);
  while (const std::optional<FieldHit> hit = scan.Next()) {
    // A catalogue that failed its check while showing the hit has been closed and reported.
    if (!PresentHit(app, *hit)) return;
    guard->Release();
    if (AskContinue(app) == kCancel) return;
    guard.emplace(app, LockKind::Shared);
    if (!*guard) return;
  }
  cards.Close();
  guard->Release();
  app.Message(Cp("Keine Karte (mehr) gefunden!"));
}

}  // namespace bukiva
