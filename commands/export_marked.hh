// Writing the marked cards out as a new catalogue.
#pragma once

#include <string>
#include <string_view>

#include "commands/app.hh"

namespace bukiva {

// The new card file's name for a typed name: a typed extension is replaced by BIB, a name
// without one gets ".BIB"; empty for a name that is none (see FormCatalogueName).
std::string ExportTargetName(std::string_view typed);

// True when the catalogue's card, count or mark file would be overwritten by one of the
// target's three files (a case variant or another path to the same file counts).
bool ExportWouldOverwrite(const std::string& card_file, const std::string& target_name);

// Asks for the name, copies the marked cards in their order into a new catalogue whose cards
// are all marked, and leaves the open catalogue as it was.
void ExportMarked(App& app);

}  // namespace bukiva
