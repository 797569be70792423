#include "cli/table_writer.hh"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "files/card_record.hh"
#include "cli/bibtex_writer.hh"
#include "cli/columns.hh"
#include "cli/html_writer.hh"
#include "text/cp437.hh"

namespace bukiva::cli {
namespace {

struct Utf8Code {
  char bytes[4];
  uint8_t size;
};

const std::array<Utf8Code, 256>& Utf8Table() {
  static const std::array<Utf8Code, 256> table = [] {
    std::array<Utf8Code, 256> t{};
    for (int code = 0; code < 256; ++code) {
      std::string encoded;
      AppendUtf8(encoded, Cp437ToUnicode(static_cast<uint8_t>(code)));
      t[code].size = static_cast<uint8_t>(encoded.size());
      for (size_t i = 0; i < encoded.size(); ++i) t[code].bytes[i] = encoded[i];
    }
    return t;
  }();
  return table;
}

void AppendHeader(std::string& out, std::string_view separator, std::string_view line_end) {
  const auto& names = ColumnNames();
  for (int column = 0; column < kColumnCount; ++column) {
    if (column > 0) out += separator;
    out += names[column];
  }
  out += line_end;
}

// A row is built in a fixed buffer with raw stores and appended in one piece: the export of
// 200,001 cards spends its time here. The largest row (every field full of 3-byte characters,
// all of them escaped) stays far below the buffer's size.
class RowBuffer {
 public:
  RowBuffer() : table_(Utf8Table()) {}
  void Clear() { end_ = data_; }
  void Put(char c) { *end_++ = c; }
  void Put(std::string_view text) {
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }
  void PutNumber(int32_t value) { end_ = std::to_chars(end_, data_ + sizeof data_, value).ptr; }
  // A code page 437 text as UTF-8; escape (0 for none) is doubled or preceded by a backslash.
  void PutText(std::string_view cp437, char escape_char = 0, char escape_with = 0) {
    for (const char c : cp437) {
      if (c == escape_char && escape_char != 0) *end_++ = escape_with;
      const Utf8Code& code = table_[static_cast<uint8_t>(c)];
      std::memcpy(end_, code.bytes, 4);
      end_ += code.size;
    }
  }
  void AppendTo(std::string& out) const { out.append(data_, static_cast<size_t>(end_ - data_)); }

 private:
  const std::array<Utf8Code, 256>& table_;
  char data_[16384];
  char* end_ = data_;
};

// What a byte asks of a csv field: conversion to UTF-8, quoting.
enum : uint8_t { kConvert = 1, kQuote = 2 };

// FieldInSlot without a call: the writers ask for 19 fields of every card.
inline std::string_view Field(const uint8_t* slot, int field) {
  const uint8_t* area = slot + kFieldOffset[field];
  const int length = std::min<int>(area[0], kFieldMaximum[field]);
  return {reinterpret_cast<const char*>(area + 1), static_cast<size_t>(length)};
}

class CsvWriter : public RowWriter {
 public:
  explicit CsvWriter(const WriterOptions& options)
      : delimiter_(options.delimiter), bom_(options.bom) {
    for (int c = 0; c < 256; ++c) needs_[c] = (c < 0x20 || c >= 0x7F) ? kConvert : 0;
    needs_['"'] |= kQuote;
    needs_[static_cast<uint8_t>(delimiter_)] |= kQuote;
  }

  void Begin(std::string& out) override {
    if (bom_) out += "\xEF\xBB\xBF";
    AppendHeader(out, std::string_view(&delimiter_, 1), "\r\n");
  }

  void Row(std::string& out, const CardView& card) override {
    row_.Clear();
    row_.PutNumber(card.number);
    row_.Put(delimiter_);
    row_.Put(card.marked ? '1' : '0');
    for (int field = 0; field < kFieldCount; ++field) {
      row_.Put(delimiter_);
      const std::string_view text = Field(card.slot, field);
      // Code page 437 holds no line ends (codes 10 and 13 are glyphs), so only the quote and
      // the delimiter call for quoting. Plain ASCII, most fields, is copied as it is.
      uint8_t needs = 0;
      for (const char c : text) needs |= needs_[static_cast<uint8_t>(c)];
      if (needs == 0) {
        row_.Put(text);
        continue;
      }
      if (!(needs & kQuote)) {
        row_.PutText(text);
        continue;
      }
      row_.Put('"');
      row_.PutText(text, '"', '"');
      row_.Put('"');
    }
    row_.Put("\r\n");
    row_.AppendTo(out);
  }

 private:
  char delimiter_;
  bool bom_;
  std::array<uint8_t, 256> needs_;
  RowBuffer row_;
};

class TsvWriter : public RowWriter {
 public:
  void Begin(std::string& out) override { AppendHeader(out, "\t", "\n"); }
  void Row(std::string& out, const CardView& card) override {
    row_.Clear();
    row_.PutNumber(card.number);
    row_.Put(card.marked ? "\t1" : "\t0");
    for (int field = 0; field < kFieldCount; ++field) {
      row_.Put('\t');
      const std::string_view text = Field(card.slot, field);
      // The excel-tab convention that spreadsheets and Python's csv module read: a value that
      // starts with a quote is quoted, or the reader would take its quotes away. Code page 437
      // has no tab or line end (codes 9, 10, 13 are glyphs), so nothing else needs it.
      if (!text.empty() && text[0] == '"') {
        row_.Put('"');
        row_.PutText(text, '"', '"');
        row_.Put('"');
        continue;
      }
      bool plain = true;
      for (const char c : text) plain &= c >= 0x20 && c < 0x7F;
      if (plain) {
        row_.Put(text);
      } else {
        row_.PutText(text);
      }
    }
    row_.Put('\n');
    row_.AppendTo(out);
  }

 private:
  RowBuffer row_;
};

class JsonWriter : public RowWriter {
 public:
  explicit JsonWriter(bool lines) : lines_(lines) {
    for (int field = 0; field < kFieldCount; ++field) {
      keys_[field] = ",\"" + std::string(FieldLabel(field)) + "\":\"";
    }
    for (int c = 0; c < 256; ++c) needs_[c] = (c < 0x20 || c >= 0x7F) ? kConvert : 0;
    needs_['"'] |= kQuote;
    needs_['\\'] |= kQuote;
  }

  void Begin(std::string& out) override {
    if (!lines_) out += '[';
  }
  void Row(std::string& out, const CardView& card) override {
    row_.Clear();
    if (!lines_) row_.Put('\n');
    row_.Put("{\"Nr\":");
    row_.PutNumber(card.number);
    row_.Put(card.marked ? ",\"Markiert\":true" : ",\"Markiert\":false");
    for (int field = 0; field < kFieldCount; ++field) {
      row_.Put(keys_[field]);
      const std::string_view text = Field(card.slot, field);
      // The code page's table gives no control characters: only the quote and the backslash
      // need escaping. Plain ASCII is copied as it is.
      uint8_t needs = 0;
      for (const char c : text) needs |= needs_[static_cast<uint8_t>(c)];
      if (needs == 0) {
        row_.Put(text);
      } else if (!(needs & kQuote)) {
        row_.PutText(text);
      } else if (text.find('\\') != std::string_view::npos) {
        for (const char c : text) {
          if (c == '"' || c == '\\') row_.Put('\\');
          row_.PutText(std::string_view(&c, 1));
        }
      } else {
        row_.PutText(text, '"', '\\');
      }
      row_.Put('"');
    }
    row_.Put('}');
    if (lines_) row_.Put('\n');
    row_.AppendTo(out);
  }
  std::string_view Separator() const override { return lines_ ? "" : ","; }
  void End(std::string& out, bool any_rows) override {
    if (!lines_) out += any_rows ? "\n]\n" : "]\n";
  }

 private:
  bool lines_;
  std::array<std::string, kFieldCount> keys_;
  std::array<uint8_t, 256> needs_;
  RowBuffer row_;
};

class TextWriter : public RowWriter {
 public:
  explicit TextWriter(const WriterOptions& options) : fields_(options.text_fields) {
    constexpr int kNumberWidth = 6;
    widths_.assign(fields_.size(), 0);
    int total = kNumberWidth;
    for (size_t i = 0; i < fields_.size(); ++i) {
      widths_[i] = std::max(kFieldMaximum[fields_[i]], static_cast<int>(Label(i).size()));
      total += 2 + widths_[i];
    }
    // Too wide: the long text columns give way first, to 14 characters, the short ones to 10
    // (a date), then any column down to 4.
    for (const bool last_resort : {false, true}) {
      while (total > options.text_width) {
        int widest = -1;
        for (size_t i = 0; i < widths_.size(); ++i) {
          const int floor = last_resort ? 4 : kFieldMaximum[fields_[i]] >= 50 ? 14 : 10;
          if (widths_[i] > floor && (widest < 0 || widths_[i] > widths_[widest])) {
            widest = static_cast<int>(i);
          }
        }
        if (widest < 0) break;
        --widths_[widest];
        --total;
      }
    }
  }

  void Begin(std::string& out) override {
    std::string line = Padded("Nr", 6, true);
    for (size_t i = 0; i < fields_.size(); ++i) line += "  " + Padded(Label(i), widths_[i], false);
    TrimEnd(line);
    AppendAsUtf8(out, line);
    out += '\n';
  }

  void Row(std::string& out, const CardView& card) override {
    std::string line = Padded(std::to_string(card.number), 6, true);
    for (size_t i = 0; i < fields_.size(); ++i) {
      line += "  ";
      line += Padded(FieldInSlot(card.slot, fields_[i]), widths_[i], false);
    }
    TrimEnd(line);
    AppendAsUtf8(out, line);
    out += '\n';
  }

 private:
  std::string Label(size_t i) const { return Cp437FromUtf8(FieldLabel(fields_[i])); }
  static std::string Padded(std::string_view text, int width, bool right) {
    // A cut text ends in », so the reader sees that something is missing.
    std::string cell(text.substr(0, width));
    if (static_cast<int>(text.size()) > width && width > 0) cell.back() = '\xAF';
    const std::string fill(width - cell.size(), ' ');
    return right ? fill + cell : cell + fill;
  }
  static void TrimEnd(std::string& line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  std::vector<int> fields_;
  std::vector<int> widths_;
};

}  // namespace

std::optional<Format> FormatByName(std::string_view name) {
  if (name == "csv") return Format::kCsv;
  if (name == "tsv") return Format::kTsv;
  if (name == "json") return Format::kJson;
  if (name == "jsonl") return Format::kJsonLines;
  if (name == "bibtex") return Format::kBibtex;
  if (name == "html") return Format::kHtml;
  if (name == "text") return Format::kText;
  return std::nullopt;
}

std::unique_ptr<RowWriter> MakeWriter(Format format, const WriterOptions& options) {
  switch (format) {
    case Format::kCsv: return std::make_unique<CsvWriter>(options);
    case Format::kTsv: return std::make_unique<TsvWriter>();
    case Format::kJson: return std::make_unique<JsonWriter>(false);
    case Format::kJsonLines: return std::make_unique<JsonWriter>(true);
    case Format::kBibtex: return MakeBibtexWriter();
    case Format::kHtml: return MakeHtmlWriter(options.title);
    case Format::kText: return std::make_unique<TextWriter>(options);
  }
  return nullptr;
}

void AppendAsUtf8(std::string& out, std::string_view cp437) {
  const auto& table = Utf8Table();
  // Runs of plain ASCII, most of a card's text, go out in one piece.
  size_t run = 0;
  for (size_t i = 0; i < cp437.size(); ++i) {
    const auto c = static_cast<uint8_t>(cp437[i]);
    if (c >= 0x20 && c < 0x7F) continue;
    out.append(cp437.data() + run, i - run);
    const Utf8Code& code = table[c];
    out.append(code.bytes, code.size);
    run = i + 1;
  }
  out.append(cp437.data() + run, cp437.size() - run);
}

}  // namespace bukiva::cli
