// Turns the rows of an imported table into cards: the header picks the columns and shows which
// program wrote the file; each value is shaped, converted to code page 437 and cut, and every
// change is reported.
#pragma once

#include <string>
#include <vector>

#include "cli/columns.hh"
#include "cli/import_sources.hh"
#include "cli/table_reader.hh"
#include "files/card_record.hh"
#include "text/transliteration.hh"

namespace bukiva::cli {

class RowImporter {
 public:
  // row_word: "Zeile", or "Eintrag" for json. fixed_width: every row must have the header's
  // number of values (csv and tsv; a json entry simply lacks keys).
  RowImporter(std::string row_word, bool fixed_width);

  // Reads the header; throws CliError when it names no field. Unknown columns and the
  // program recognised are reported on standard error.
  void TakeHeader(const TableRow& header);

  struct Outcome {
    bool marked = false;
    bool wrong_width = false;  // the row does not fit the header and gives no card
    std::vector<std::string> reports;  // lines for standard error
  };
  // Fills card (empty when called) from the row. Safe to call from several threads at once.
  Outcome Convert(const TableRow& row, CardRecord& card) const;

  // False for a row of csv or tsv whose values do not match the header's columns.
  bool FitsHeader(const TableRow& row) const;

  const std::string& row_word() const { return row_word_; }

 private:
  void ApplyRules(std::array<std::string, kFieldCount>& text,
                  const std::vector<std::string>& extras) const;

  std::string row_word_;
  bool fixed_width_;
  Source source_ = Source::kOther;
  std::vector<ColumnMeaning> columns_;
  size_t named_width_ = 0;  // the header up to its last named column
  bool has_subtitle_ = false;
  bool has_series_ = false;
  Transliteration latin_;
};

}  // namespace bukiva::cli
