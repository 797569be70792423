// The BibTeX export: one @book entry per card, its fields by the table of bibtex_fields.hh.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cli/table_writer.hh"

namespace bukiva::cli {

std::unique_ptr<RowWriter> MakeBibtexWriter();

// The key stem of a card: surname (ASCII letters, umlauts as ae) and year.
std::string BibtexKeyStem(std::string_view author, std::string_view year);

}  // namespace bukiva::cli
