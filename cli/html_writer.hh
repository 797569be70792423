// The catalogue as one web page: a table of the cards with the columns of `list`, sorted by a
// click on a column head and filtered by a search box, through a few lines of inline script.
// The page needs nothing from outside (no font, style sheet or script is fetched), fits a
// phone's screen and prints as a plain list.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cli/table_writer.hh"

namespace bukiva::cli {

// title: the page's heading, UTF-8.
std::unique_ptr<RowWriter> MakeHtmlWriter(std::string title);

// A code page 437 text as UTF-8 with the characters that HTML gives a meaning escaped.
void AppendHtmlEscaped(std::string& out, std::string_view cp437);

}  // namespace bukiva::cli
