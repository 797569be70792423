// Reads BibTeX files: entries in braces or parentheses, values in braces, in quotes, as numbers
// or as @string macros, joined with #. Text outside entries and lines starting with % are
// comments, as are @comment blocks; @preamble is skipped. The input is untrusted: values,
// names, nesting and macros are bounded, and nothing but @string macros is expanded.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/bibtex_fields.hh"
#include "cli/table_reader.hh"

namespace bukiva::cli {

using EntrySink = std::function<void(const BibtexEntry& entry)>;

// Hands out the entries in file order. notes gets a German line for each @string name used
// without a definition (it reads as empty). Nothing on success.
std::optional<ReadFailure> ReadBibtexEntries(std::string_view text, const EntrySink& sink,
                                             std::vector<std::string>* notes = nullptr);

// For import: the header (the card's field labels), then one row of card fields per entry,
// through the field table; the row's line is the entry's. notes also gets a line for each
// field name that found no place on a card (once per name).
std::optional<ReadFailure> ReadBibtex(std::string_view text, const RowSink& sink,
                                      std::vector<std::string>* notes = nullptr);

}  // namespace bukiva::cli
