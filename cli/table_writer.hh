// Writers of the exchange formats: csv, tsv, json, JSON Lines, BibTeX, html and the aligned text
// table of `list`. A writer renders one card at a time into a string, so rows can be sorted
// before they are written.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bukiva::cli {

enum class Format { kCsv, kTsv, kJson, kJsonLines, kBibtex, kHtml, kText };
std::optional<Format> FormatByName(std::string_view name);

// A card straight from its slot in the card file.
struct CardView {
  int32_t number;
  bool marked;
  const uint8_t* slot;
};

struct WriterOptions {
  char delimiter = ',';  // csv only
  bool bom = false;      // csv only
  std::vector<int> text_fields;  // text only: the fields shown after "Nr"
  int text_width = 80;
  std::string title;  // html only: the page's heading (UTF-8)
};

class RowWriter {
 public:
  virtual ~RowWriter() = default;
  virtual void Begin(std::string& out) { (void)out; }
  virtual void Row(std::string& out, const CardView& card) = 0;
  // Written between two rows.
  virtual std::string_view Separator() const { return {}; }
  virtual void End(std::string& out, bool any_rows) { (void)out, (void)any_rows; }
};

std::unique_ptr<RowWriter> MakeWriter(Format format, const WriterOptions& options);

// A code page 437 text as UTF-8, through a table made once from the code page's table.
void AppendAsUtf8(std::string& out, std::string_view cp437);

}  // namespace bukiva::cli
