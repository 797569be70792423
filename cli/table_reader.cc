#include "cli/table_reader.hh"

#include <csv.h>

#include <unordered_map>

#include <nlohmann/json.hpp>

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

std::string JsonText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number()) return value.dump();
  return {};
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

std::optional<ReadFailure> ReadJson(std::string_view text, bool lines, const RowSink& sink) {
  std::vector<nlohmann::json> objects;
  std::vector<int> numbers;
  if (lines) {
    int line = 0;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view content = text.substr(pos, end - pos);
      pos = end + 1;
      ++line;
      if (content.find_first_not_of(" \t\r") == std::string_view::npos) continue;
      nlohmann::json value = nlohmann::json::parse(content, nullptr, false);
      if (value.is_discarded() || !value.is_object()) {
        return ReadFailure{line, "kein JSON-Objekt"};
      }
      objects.push_back(std::move(value));
      numbers.push_back(line);
    }
  } else {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) return ReadFailure{1, "kein gültiges JSON"};
    if (!value.is_array()) return ReadFailure{1, "JSON ist keine Liste von Karten"};
    int number = 0;
    for (auto& entry : value) {
      ++number;
      if (!entry.is_object()) return ReadFailure{number, "Eintrag ist kein JSON-Objekt"};
      objects.push_back(std::move(entry));
      numbers.push_back(number);
    }
  }
  TableRow header;
  std::unordered_map<std::string, size_t> column_of;
  for (const auto& object : objects) {
    for (const auto& item : object.items()) {
      if (column_of.emplace(item.key(), header.values.size()).second) {
        header.values.push_back(item.key());
      }
    }
  }
  // Nested values are refused before the first row goes out.
  for (size_t i = 0; i < objects.size(); ++i) {
    for (const auto& item : objects[i].items()) {
      if (item.value().is_object() || item.value().is_array()) {
        return ReadFailure{numbers[i], "Wert von \"" + item.key() + "\" ist kein Text"};
      }
    }
  }
  sink(header);
  TableRow row;
  for (size_t i = 0; i < objects.size(); ++i) {
    row.line = numbers[i];
    row.values.assign(header.values.size(), {});
    for (const auto& item : objects[i].items()) {
      row.values[column_of[item.key()]] = JsonText(item.value());
    }
    sink(row);
  }
  return std::nullopt;
}

}  // namespace bukiva::cli
