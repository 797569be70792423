// The card commands: new, edit, delete and duplicate the current card.
#pragma once

#include "commands/app.hh"

namespace bukiva {

void NewCard(App& app);
void EditCard(App& app);
void DeleteCard(App& app);
void DuplicateCard(App& app);

// The notice for a catalogue that holds no card, before the first card is entered.
void ShowEmptyCatalogueNotice(App& app);

}  // namespace bukiva
