#include "cli/table_reader.hh"

#include <csv.h>

#include <algorithm>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "text/shown_text.hh"

namespace bukiva::cli {
namespace {

struct CsvState {
  const RowSink* sink;
  TableRow row;
  bool row_open = false;
};

void CsvField(void* data, size_t size, void* user) {
  auto* state = static_cast<CsvState*>(user);
  state->row.values.emplace_back(static_cast<const char*>(data), data ? size : 0);
}

void CsvRowEnd(int, void* user) {
  auto* state = static_cast<CsvState*>(user);
  (*state->sink)(state->row);
  state->row.values.clear();
  state->row_open = false;
}

// Fields keep their blanks: libcsv would strip blanks and tabs around unquoted fields.
int NeverSpace(unsigned char) { return 0; }

bool IsBlankLine(std::string_view line) {
  return line.empty() || line == "\r" || line == "\n" || line == "\r\n";
}


}  // namespace

std::string_view WithoutBom(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

char DetectDelimiter(std::string_view text) {
  int commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  if (semicolons > commas && semicolons >= tabs) return ';';
  if (tabs > commas && tabs > semicolons) return '\t';
  return ',';
}

std::optional<ReadFailure> ReadCsv(std::string_view text, char delimiter, const RowSink& sink) {
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    return ReadFailure{0, "zu wenig Speicher"};
  }
  csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
  csv_set_space_func(&parser, NeverSpace);
  CsvState state{&sink, {}, false};
  std::optional<ReadFailure> failure;
  int line = 0;
  size_t pos = 0;
  // Line by line, so each row knows the line it starts on.
  while (pos < text.size() && !failure) {
    size_t end = text.find('\n', pos);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view chunk = text.substr(pos, end - pos);
    pos = end;
    ++line;
    if (!state.row_open) {
      if (IsBlankLine(chunk)) continue;
      state.row_open = true;
      state.row.line = line;
    }
    if (csv_parse(&parser, chunk.data(), chunk.size(), CsvField, CsvRowEnd, &state) !=
        chunk.size()) {
      failure = ReadFailure{line, "Anführungszeichen falsch gesetzt"};
    }
  }
  if (!failure && csv_fini(&parser, CsvField, CsvRowEnd, &state) != 0) {
    failure = ReadFailure{state.row.line, "Anführungszeichen nicht geschlossen"};
  }
  csv_free(&parser);
  return failure;
}

std::optional<ReadFailure> ReadTsv(std::string_view text, const RowSink& sink) {
  TableRow row;
  int line = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(pos, end - pos);
    pos = end + 1;
    ++line;
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    if (content.empty()) continue;
    row.line = line;
    row.values.clear();
    size_t start = 0;
    for (;;) {
      const size_t tab = content.find('\t', start);
      row.values.emplace_back(content.substr(start, tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    sink(row);
  }
  return std::nullopt;
}

namespace {

// Walks a JSON text with the SAX interface, so a file of 200,001 cards never becomes a tree in
// memory. In the first pass it only gathers the keys; in the second it hands out the rows.
class JsonRows : public nlohmann::json_sax<nlohmann::json> {
 public:
  JsonRows(bool lines, TableRow* header, const RowSink* sink)
      : lines_(lines), header_(header), sink_(sink) {}

  // One JSON text: the whole array, or one line of JSON Lines numbered line.
  bool Parse(std::string_view text, int line) {
    line_ = line;
    depth_ = 0;
    return nlohmann::json::sax_parse(text.begin(), text.end(), this) && !failure_;
  }
  const std::optional<ReadFailure>& failure() const { return failure_; }
  int entries() const { return entry_; }

  bool null() override { return Value({}); }
  bool boolean(bool value) override { return Value(value ? "true" : "false"); }
  bool number_integer(number_integer_t value) override { return Value(std::to_string(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Value(std::to_string(value)); }
  bool number_float(number_float_t, const string_t& text) override { return Value(text); }
  bool string(string_t& value) override { return Value(value); }
  bool binary(binary_t&) override { return Fail("kein gültiges JSON"); }

  bool start_object(std::size_t) override {
    if (depth_ == 0 && !lines_) return Fail("JSON ist keine Liste von Karten");
    if (depth_ == (lines_ ? 0 : 1)) {
      ++depth_;
      ++entry_;
      row_.line = lines_ ? line_ : entry_;
      if (sink_) row_.values.assign(header_->values.size(), {});
      return true;
    }
    return Nested();
  }
  bool key(string_t& name) override {
    key_ = name;
    return true;
  }
  bool end_object() override {
    --depth_;
    if (sink_) (*sink_)(row_);
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth_ == 0 && !lines_) {
      ++depth_;
      return true;
    }
    if (depth_ == 0) return Fail("kein JSON-Objekt");
    return Nested();
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return Fail("kein gültiges JSON");
  }

 private:
  bool Value(std::string_view text) {
    if (depth_ == 0) return Fail(lines_ ? "kein JSON-Objekt" : "JSON ist keine Liste von Karten");
    if (depth_ == 1 && !lines_) {
      ++entry_;
      return Fail("Eintrag ist kein JSON-Objekt");
    }
    if (!sink_) {
      if (column_of_.emplace(key_, header_->values.size()).second) header_->values.push_back(key_);
      return true;
    }
    row_.values[column_of_.at(key_)] = std::string(text);
    return true;
  }
  bool Nested() {
    if (depth_ == 1 && !lines_) {
      ++entry_;
      return Fail("Eintrag ist kein JSON-Objekt");
    }
    return Fail("Wert von " + Quoted(key_) + " ist kein Text");
  }
  bool Fail(const std::string& reason) {
    if (!failure_) failure_ = ReadFailure{lines_ ? line_ : std::max(entry_, 1), reason};
    return false;
  }

 public:
  // The second pass looks columns up by the keys the first pass found.
  void UseColumns(const TableRow& header) {
    for (size_t i = 0; i < header.values.size(); ++i) column_of_.emplace(header.values[i], i);
  }

 private:
  bool lines_;
  TableRow* header_;
  const RowSink* sink_;  // none in the first pass
  std::unordered_map<std::string, size_t> column_of_;
  TableRow row_;
  std::string key_;
  std::optional<ReadFailure> failure_;
  int depth_ = 0;
  int entry_ = 0;
  int line_ = 1;
};

// Runs one pass over the whole text: the array, or each non-blank line.
std::optional<ReadFailure> JsonPass(std::string_view text, bool lines, JsonRows& rows) {
  if (!lines) {
    if (!rows.Parse(text, 1)) return rows.failure().value_or(ReadFailure{1, "kein gültiges JSON"});
    return std::nullopt;
  }
  int line = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view content = text.substr(pos, end - pos);
    pos = end + 1;
    ++line;
    if (content.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    if (!rows.Parse(content, line)) {
      return rows.failure().value_or(ReadFailure{line, "kein JSON-Objekt"});
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<ReadFailure> ReadJson(std::string_view text, bool lines, const RowSink& sink) {
  TableRow header;
  JsonRows keys(lines, &header, nullptr);
  if (auto failure = JsonPass(text, lines, keys)) return failure;
  sink(header);
  JsonRows rows(lines, &header, &sink);
  rows.UseColumns(header);
  return JsonPass(text, lines, rows);
}

}  // namespace bukiva::cli
