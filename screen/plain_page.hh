// The page as plain terminal output, for a terminal in its normal mode: what a child program
// (the command shell) finds on the screen when it starts.
#pragma once

#include <string>

#include "screen/screen.hh"

namespace bukiva {

// Clears the terminal, writes every row with its colours and leaves the terminal's cursor
// where the page has it. utf8: the terminal's encoding; otherwise ASCII stand-ins.
std::string PlainPageText(const Screen& page, bool utf8);

}  // namespace bukiva
