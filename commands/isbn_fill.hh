// F5 in the card editor: the card's empty fields filled from the library catalogues by the
// number in its ISBN field.
#pragma once

#include "commands/app.hh"
#include "files/card_record.hh"

namespace bukiva {

// Looks up the ISBN field of card (the card being edited, shown on the form) and fills every
// empty or blank field from the record found; fields the user filled stay. A status box shows
// the wait, which Esc or the right button gives up, leaving the card as it was. Every outcome
// but a found record is told in a message box. Writes no file.
void FillCardFromIsbn(App& app, CardRecord& card);

}  // namespace bukiva
