// Name lists both ways: the card's "Surname, Given; Surname, Given" and BibTeX's
// "Surname, Given and Given Surname".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bukiva::cli {

// Appends the card's authors (code page 437) as a BibTeX name list. A name without a comma
// but with blanks ("Deutsche Bahn AG") is braced, so it stays one name as written; "u. a."
// becomes "others"; a word "and" inside a name is braced so it does not split the list.
void AppendBibtexNames(std::string& out, std::string_view cp437);

// Appends a text for a field that biblatex reads as a list (publisher, location): as
// AppendLatex, with a word "and" braced.
void AppendBibtexListItem(std::string& out, std::string_view cp437);

// A BibTeX name list (LaTeX as written) in the card's form, UTF-8: "Given von Surname" turned
// to "von Surname, Given", "Surname, Given" kept, a braced name kept as written, "others" as
// "u. a.", the names joined with "; ".
std::string CardNamesFromBibtex(std::string_view latex);

// The parts of a LaTeX text between the words "and" outside braces.
std::vector<std::string_view> SplitAtAnd(std::string_view latex);

}  // namespace bukiva::cli
