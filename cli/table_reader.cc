#include "cli/table_reader.hh"

#include <csv.h>

#include <algorithm>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "text/shown_text.hh"

namespace bukiva::cli {
namespace {

// Sets the next value of a row being read. The strings a row already holds are reused, so
// a sink that swaps in the strings of an earlier row saves their allocations.
void SetValue(TableRow& row, size_t& used, std::string_view value) {
  if (used < row.values.size()) {
    row.values[used].assign(value);
  } else {
    row.values.emplace_back(value);
  }
  ++used;
}

void HandOut(const RowSink& sink, TableRow& row, size_t& used) {
  row.values.resize(used);
  sink(row);
  used = 0;
}

struct CsvState {
  const RowSink* sink;
  TableRow row;
  size_t used = 0;  // values of the row read so far
  bool row_open = false;
};

void CsvField(void* data, size_t size, void* user) {
  auto* state = static_cast<CsvState*>(user);
  SetValue(state->row, state->used,
           std::string_view(static_cast<const char*>(data), data ? size : 0));
}

void CsvRowEnd(int, void* user) {
  auto* state = static_cast<CsvState*>(user);
  HandOut(*state->sink, state->row, state->used);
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
  CsvState state{&sink, {}, 0, false};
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
  size_t used = 0;
  int line = 1;  // the line that pos is on
  size_t pos = 0;
  while (pos < text.size()) {
    size_t line_end = text.find('\n', pos);
    if (line_end == std::string_view::npos) line_end = text.size();
    if (IsBlankLine(text.substr(pos, line_end - pos))) {
      pos = line_end + 1;
      ++line;
      continue;
    }
    row.line = line;
    for (;;) {
      std::string value;
      // The excel-tab convention: a value that starts with a quote is quoted, with its quotes
      // doubled, and may span lines. What follows the closing quote is kept as it is.
      if (pos < text.size() && text[pos] == '"') {
        for (size_t from = pos + 1;;) {
          const size_t quote = text.find('"', from);
          if (quote == std::string_view::npos) {
            return ReadFailure{row.line, "Anführungszeichen nicht geschlossen"};
          }
          const std::string_view part = text.substr(from, quote - from);
          value += part;
          line += static_cast<int>(std::count(part.begin(), part.end(), '\n'));
          if (quote + 1 < text.size() && text[quote + 1] == '"') {
            value += '"';
            from = quote + 2;
            continue;
          }
          pos = quote + 1;
          break;
        }
      }
      size_t end = text.find_first_of("\t\n", pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view rest = text.substr(pos, end - pos);
      if (end < text.size() && text[end] == '\n' && !rest.empty() && rest.back() == '\r') {
        rest.remove_suffix(1);
      }
      value += rest;
      SetValue(row, used, value);
      pos = end + 1;
      if (end < text.size() && text[end] == '\t') continue;
      ++line;
      break;
    }
    HandOut(sink, row, used);
  }
  return std::nullopt;
}

namespace {

constexpr size_t kMostJsonColumns = 4096;
constexpr size_t kDeepestJsonValue = 64;

bool IsListPosition(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Walks a JSON text with the SAX interface, so a file of 200,001 cards never becomes a tree in
// memory. In the first pass it only gathers the keys; in the second it hands out the rows.
// The cards are an array of objects, an object of objects keyed by an id (LibraryThing), or
// one object per line. Inside a card, a list or object value becomes the texts in it joined
// with "; ", and the keys of an object value are columns too ("identifiers.isbn"); keys that
// are only numbers count as list positions.
class JsonRows : public nlohmann::json_sax<nlohmann::json> {
 public:
  JsonRows(bool lines, TableRow* header, const RowSink* sink)
      : lines_(lines), header_(header), sink_(sink) {}

  // One JSON text: the whole file, or one line of JSON Lines numbered line.
  bool Parse(std::string_view text, int line) {
    line_ = line;
    depth_ = 0;
    frames_.clear();
    return nlohmann::json::sax_parse(text.begin(), text.end(), this) && !failure_;
  }
  const std::optional<ReadFailure>& failure() const { return failure_; }

  // The second pass looks columns up by the keys the first pass found.
  void UseColumns(const TableRow& header) {
    for (size_t i = 0; i < header.values.size(); ++i) column_of_.emplace(header.values[i], i);
  }

  bool null() override { return Value({}); }
  bool boolean(bool value) override { return Value(value ? "true" : "false"); }
  bool number_integer(number_integer_t value) override { return Value(std::to_string(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Value(std::to_string(value)); }
  bool number_float(number_float_t, const string_t& text) override { return Value(text); }
  bool string(string_t& value) override { return Value(value); }
  bool binary(binary_t&) override { return Fail("kein gültiges JSON"); }

  bool start_object(std::size_t) override {
    if (frames_.empty()) {
      if (depth_ == EntryDepth()) return StartEntry();
      if (depth_ == 0) {  // an object of cards keyed by their ids
        ++depth_;
        return true;
      }
      return NotAnEntry();
    }
    return Nest(true);
  }
  bool start_array(std::size_t) override {
    if (frames_.empty()) {
      if (depth_ == 0 && !lines_) {
        ++depth_;
        return true;
      }
      return depth_ == 0 ? Fail("kein JSON-Objekt") : NotAnEntry();
    }
    return Nest(false);
  }
  bool key(string_t& name) override {
    if (frames_.empty()) return true;  // the id of a card in an object of cards
    const Frame& frame = frames_.back();
    if (frames_.size() == 1) {
      path_ = name;
      targets_ = {Column(name)};
    } else if (IsListPosition(name) || frame.path.empty()) {
      path_ = frame.path;
      targets_ = frame.targets;
    } else {
      path_ = frame.path + "." + name;
      targets_ = frame.targets;
      targets_.push_back(Column(path_));
    }
    return !failure_;
  }
  bool end_object() override { return End(); }
  bool end_array() override { return End(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return Fail("kein gültiges JSON");
  }

 private:
  // A JSON value inside a card: the columns its texts go to, and its name for inner keys.
  struct Frame {
    bool object;
    std::vector<size_t> targets;
    std::string path;
  };

  int EntryDepth() const { return lines_ ? 0 : 1; }

  bool StartEntry() {
    ++depth_;
    ++entry_;
    row_.line = lines_ ? line_ : entry_;
    if (sink_) row_.values.assign(header_->values.size(), {});
    frames_.push_back(Frame{true, {}, {}});
    return true;
  }

  bool NotAnEntry() {
    ++entry_;
    return Fail(depth_ == 0 && !lines_ ? "JSON ist keine Liste von Karten"
                                       : "Eintrag ist kein JSON-Objekt");
  }

  bool Nest(bool object) {
    if (frames_.size() >= kDeepestJsonValue) return Fail("Wert zu tief verschachtelt");
    const Frame& frame = frames_.back();
    // In a list, the values go where the list goes; in an object, where its key says.
    Frame inner = frame.object ? Frame{object, targets_, path_} : Frame{object, frame.targets, frame.path};
    frames_.push_back(std::move(inner));
    ++depth_;
    return true;
  }

  bool End() {
    --depth_;
    if (frames_.empty()) return true;
    frames_.pop_back();
    if (frames_.empty() && sink_) (*sink_)(row_);
    return true;
  }

  bool Value(std::string_view text) {
    if (frames_.empty()) {
      if (depth_ == 0) return Fail(lines_ ? "kein JSON-Objekt" : "JSON ist keine Liste von Karten");
      return NotAnEntry();
    }
    if (!sink_) return true;
    const std::vector<size_t>& targets = frames_.back().object ? targets_ : frames_.back().targets;
    if (text.empty()) return true;
    for (size_t column : targets) {
      std::string& value = row_.values[column];
      if (!value.empty()) value += "; ";
      value += text;
    }
    return true;
  }

  // The column of a key, made in the first pass.
  size_t Column(const std::string& name) {
    const auto found = column_of_.find(name);
    if (found != column_of_.end()) return found->second;
    if (sink_) return 0;  // cannot happen: the first pass saw the same keys
    if (header_->values.size() >= kMostJsonColumns) {
      Fail("mehr als " + std::to_string(kMostJsonColumns) + " Schlüssel");
      return 0;
    }
    column_of_.emplace(name, header_->values.size());
    header_->values.push_back(name);
    return header_->values.size() - 1;
  }

  bool Fail(const std::string& reason) {
    if (!failure_) failure_ = ReadFailure{lines_ ? line_ : std::max(entry_, 1), reason};
    return false;
  }

  bool lines_;
  TableRow* header_;
  const RowSink* sink_;  // none in the first pass
  std::unordered_map<std::string, size_t> column_of_;
  TableRow row_;
  std::vector<Frame> frames_;     // the values open inside the current card
  std::vector<size_t> targets_;   // where the next value of the innermost object goes
  std::string path_;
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
  TableRow shown_header = header;  // the sink may take it; the rows need it
  sink(shown_header);
  JsonRows rows(lines, &header, &sink);
  rows.UseColumns(header);
  return JsonPass(text, lines, rows);
}

}  // namespace bukiva::cli
