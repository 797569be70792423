// Validating the open catalogue, showing the current card, and browsing.
#pragma once

#include <cstdint>
#include <string>

#include "commands/app.hh"

namespace bukiva {

// Checks the open catalogue's three files and reads its last index; reports and closes it
// when it is not usable. A write-protected catalogue is usable (the user is told once).
bool CheckCatalogue(App& app);
// Commands that change the open catalogue start here: without one, or when it is
// write-protected, the user is told so.
bool RequireChangeableCatalogue(App& app);
// True, and the user told so, when the catalogue of card_file (or the directory a new one would
// be made in) is write-protected.
bool RefuseWriteProtected(App& app, const std::string& card_file);
// Empties the catalogue name, sets the current card to 0 and clears the card form.
void CloseCatalogue(App& app);

// Shows card k with its mark; beyond the last card the current card steps back and it beeps.
void ShowCard(App& app, int32_t k);

void NextCard(App& app);
void PreviousCard(App& app);
void FirstCard(App& app);
void LastCard(App& app);

}  // namespace bukiva
