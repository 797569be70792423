// Validating the open catalogue, showing the current card, and browsing.
#pragma once

#include <cstdint>

#include "commands/app.hh"

namespace bukiva {

// Checks the open catalogue's three files and reads its last index; reports and closes it
// when it is not usable. A write-protected catalogue is usable (the user is told once).
bool CheckCatalogue(App& app);
// Commands that change the open catalogue start here: without one, or when it is
// write-protected, the user is told so.
bool RequireChangeableCatalogue(App& app);
// Empties the catalogue name, sets the current card to 0 and clears the card form.
void CloseCatalogue(App& app);

// Shows card k with its mark; beyond the last card the current card steps back and it beeps.
void ShowCard(App& app, int32_t k);

void NextCard(App& app);
void PreviousCard(App& app);
void FirstCard(App& app);
void LastCard(App& app);

}  // namespace bukiva
