/*
 * Parses BibTeX text in one forward pass and hands each finished entry to a callback; a second
 * function turns the entries into table rows for import. One position runs through the text:
 * outside entries it moves on to the next @, and the command found there reads its own content up
 * to the closing bracket. Macro definitions are stored as they come, so a macro has to be defined
 * before its use. An error at any depth throws, and the top of the parser turns that into the
 * returned failure; entries delivered before it stay delivered.
 */
#include "cli/bibtex_reader.hh"

#include <unordered_map>
#include <unordered_set>

#include "cli/columns.hh"
#include "text/shown_text.hh"

namespace bukiva::cli {
namespace {

// Bounds for untrusted files. A real value (an abstract, a file list) stays far below them.
constexpr size_t kMaxValue = 1 << 16;       // characters of one value, macros expanded
constexpr size_t kMaxName = 256;            // entry type, key, field and macro names
constexpr int kMaxBraceDepth = 64;          // braces inside a value
constexpr size_t kMaxFields = 1000;         // fields of one entry
constexpr size_t kMaxMacroBytes = 1 << 22;  // all @string values together
// Bounds the parser's notes and, counted separately, the field names without a place, so notes
// that start empty can end with 200 lines.
constexpr size_t kMaxBibtexNotes = 100;

// BibTeX's styles define the months; files use them bare (month = jan).
constexpr std::pair<std::string_view, std::string_view> kBibtexMonths[] = {
    {"jan", "January"},   {"feb", "February"}, {"mar", "March"},    {"apr", "April"},
    {"may", "May"},       {"jun", "June"},     {"jul", "July"},     {"aug", "August"},
    {"sep", "September"}, {"oct", "October"},  {"nov", "November"}, {"dec", "December"},
};

bool IsBibtexBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Characters of type, key, field and macro names: anything printable but BibTeX's punctuation.
bool IsBibtexNameChar(char c) {
  // The cast keeps bytes from 0x80 up, the parts of UTF-8 letters; with a signed char they would
  // be negative and count as control characters.
  if (IsBibtexBlank(c) || static_cast<unsigned char>(c) < 0x20) return false;
  switch (c) {
    case '"':
    case '#':
    case '%':
    case '\'':
    case '(':
    case ')':
    case ',':
    case '=':
    case '{':
    case '}':
      return false;
    default:
      return true;
  }
}

std::string BibtexLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Line breaks and tabs, with the blanks around them, become one blank; plain runs of blanks
// stay, so a card's text comes back as it was.
std::string NormaliseBlanks(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size();) {
    if (!IsBibtexBlank(raw[i])) {
      out += raw[i++];
      continue;
    }
    size_t end = i;
    bool breaks = false;
    while (end < raw.size() && IsBibtexBlank(raw[end])) breaks |= raw[end++] != ' ';
    // A line break and three blanks between two words give one blank; three plain blanks stay
    // three.
    if (breaks) {
      out += ' ';
    } else {
      out.append(raw, i, end - i);
    }
    i = end;
  }
  return out;
}

// Thrown by Fail and caught in Run, so that no parsing step has to pass a failure up. An exception
// of another type, say from the sink, goes through to the caller.
struct BibtexFailure {
  ReadFailure failure;
};

// Meant for one text and one Run. It keeps a view of the text and a reference to the sink, so both
// have to outlive it.
class BibtexParser {
 public:
  BibtexParser(std::string_view text, const EntrySink& sink, std::vector<std::string>* notes)
      : text_(text), sink_(sink), notes_(notes) {
    // The months are ordinary macros, so a file's own @string jan replaces the built-in one.
    for (const auto& [name, value] : kBibtexMonths) macros_.emplace(name, value);
  }

  std::optional<ReadFailure> Run() {
    try {
      // With null bytes refused here, the '\0' that Peek returns can only mean the end of the
      // text.
      if (text_.find('\0') != std::string_view::npos) {
        Fail(1, "keine BibTeX-Datei (enthält Nullbytes, etwa eine Kartendatei)");
      }
      while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '@') {
          ++pos_;
          Command();
        } else if (c == '%') {
          // Outside entries a % hides the rest of its line wherever it stands, including an @
          // after it; inside a value it is plain text.
          SkipLine();
        } else {
          ++pos_;
        }
      }
    } catch (const BibtexFailure& failure) {
      return failure.failure;
    }
    return std::nullopt;
  }

 private:
  [[noreturn]] void Fail(int line, std::string reason) {
    throw BibtexFailure{{line, std::move(reason)}};
  }
  [[noreturn]] void Fail(std::string reason) { Fail(Line(), std::move(reason)); }

  // The line of the current position; positions only move forward, so counting is cheap.
  int Line() {
    for (; counted_ < pos_ && counted_ < text_.size(); ++counted_) {
      if (text_[counted_] == '\n') ++line_;
    }
    return line_;
  }

  void Note(int line, const std::string& what) {
    if (notes_ && notes_->size() < kMaxBibtexNotes) {
      notes_->push_back("Zeile " + std::to_string(line) + ": " + what);
    }
  }

  void SkipLine() {
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && IsBibtexBlank(text_[pos_])) ++pos_;
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  std::string_view Name(const char* what) {
    const size_t start = pos_;
    while (pos_ < text_.size() && IsBibtexNameChar(text_[pos_])) ++pos_;
    if (pos_ - start > kMaxName) Fail(std::string(what) + " länger als 256 Zeichen");
    return text_.substr(start, pos_ - start);
  }

  // After "@": an entry, @string, @preamble or @comment. An "@" not followed by a name is
  // comment text.
  void Command() {
    const int line = Line();
    SkipBlanks();
    const std::string type = BibtexLower(Name("Eintragstyp"));
    if (type.empty()) return;
    SkipBlanks();
    if (type == "comment") {
      if (Peek() == '{' || Peek() == '(') SkipBlock(line);
      return;
    }
    const char open = Peek();
    if (open != '{' && open != '(') {
      // An @ in running text gets here: "Preis @ 5 Euro" gives the type "5" and a note, and
      // reading goes on after the 5.
      Note(line, "@" + ShownText(type) + " ohne { oder (, als Kommentar übergangen");
      return;
    }
    ++pos_;
    const char close = open == '{' ? '}' : ')';
    if (type == "preamble") {
      SkipBlanks();
      // Read to find its end and then dropped; an error inside it still ends the reading, and an
      // undefined macro is still noted.
      Value(line);
      Close(line, close);
    } else if (type == "string") {
      MacroDefinition(line, close);
    } else {
      Entry(line, type, close);
    }
  }

  // Starts on the opening bracket and counts that kind alone: @comment(a } b) ends at the round
  // bracket.
  void SkipBlock(int line) {
    const char open = text_[pos_];
    const char close = open == '{' ? '}' : ')';
    int depth = 0;
    for (; pos_ < text_.size(); ++pos_) {
      if (text_[pos_] == open) ++depth;
      if (text_[pos_] == close && --depth == 0) {
        ++pos_;
        return;
      }
    }
    Fail(line, "@comment ohne Ende");
  }

  void Close(int line, char close) {
    SkipBlanks();
    // An end of text is reported at the line where the entry began, a wrong character at the line
    // where it stands.
    if (AtEnd()) Fail(line, "Eintrag ohne Ende (es fehlt " + std::string(1, close) + ")");
    if (Peek() != close) Fail("erwartet wird " + std::string(1, close));
    ++pos_;
  }

  void MacroDefinition(int line, char close) {
    SkipBlanks();
    const std::string name = BibtexLower(Name("@string-Name"));
    if (name.empty()) Fail("@string ohne Namen");
    SkipBlanks();
    if (Peek() != '=') Fail("nach @string " + ShownText(name) + " fehlt =");
    ++pos_;
    SkipBlanks();
    // The value is expanded now: redefining a macro later does not alter those built from it, and
    // a = a # "x" extends the old a.
    std::string value = Value(line);
    Close(line, close);
    // A redefined macro counts again, since the replaced value is not subtracted.
    if (macro_bytes_ + value.size() > kMaxMacroBytes) Fail(line, "@string-Werte zu lang");
    macro_bytes_ += value.size();
    macros_[name] = std::move(value);
  }

  void Entry(int line, const std::string& type, char close) {
    BibtexEntry entry;
    entry.line = line;
    entry.type = type;
    SkipBlanks();
    // The key may be empty and keeps its letter case. It is not read with Name, so it may hold
    // characters such as a quote or #.
    const size_t key_start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != close &&
           !IsBibtexBlank(text_[pos_])) {
      ++pos_;
    }
    if (pos_ - key_start > kMaxName) Fail("Schlüssel länger als 256 Zeichen");
    entry.key = std::string(text_.substr(key_start, pos_ - key_start));
    std::unordered_set<std::string> seen;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail(line, "Eintrag ohne Ende (es fehlt " + std::string(1, close) + ")");
      if (Peek() == close) {
        ++pos_;
        break;
      }
      if (Peek() != ',') Fail("erwartet wird , oder " + std::string(1, close));
      ++pos_;
      SkipBlanks();
      // After a last comma the next round handles the closing bracket or the end of the text. A
      // second comma goes on to Name, gives an empty field name and fails.
      if (Peek() == close || AtEnd()) continue;
      std::string field = BibtexLower(Name("Feldname"));
      if (field.empty()) Fail("Feldname erwartet");
      SkipBlanks();
      if (Peek() != '=') Fail("nach " + ShownText(field) + " fehlt =");
      ++pos_;
      SkipBlanks();
      std::string value = Value(line);
      // Tested before the duplicate check, so after 1000 kept fields a repeated one fails too;
      // below that, repeats are not counted and the first value stays.
      if (entry.fields.size() == kMaxFields) Fail(line, "mehr als 1000 Felder in einem Eintrag");
      // A field given twice counts once, as in BibTeX.
      if (seen.insert(field).second) entry.fields.emplace_back(std::move(field), std::move(value));
    }
    // Reached only after the closing bracket, so an entry cut short is not delivered.
    sink_(entry);
  }

  // Pieces joined with #.
  std::string Value(int line) {
    std::string value;
    for (;;) {
      Piece(line, value);
      // Tested after every piece: a macro's value has at most 65536 characters, so doubling one
      // through a # a stops here, at 80000 characters when a has 40000.
      if (value.size() > kMaxValue) Fail("Wert länger als 65536 Zeichen");
      SkipBlanks();
      if (Peek() != '#') break;
      ++pos_;
      SkipBlanks();
    }
    // Runs over the joined text, so blanks on both sides of a # are treated as one run.
    return NormaliseBlanks(value);
  }

  void Piece(int line, std::string& value) {
    if (AtEnd()) Fail(line, "Eintrag ohne Ende (es fehlt ein Wert)");
    const char c = Peek();
    if (c == '{' || c == '"') return Delimited(line, value);
    if (c >= '0' && c <= '9') {
      // Takes the whole run of name characters, so 1990-91 without braces stays 1990-91.
      value += Name("Zahl");
      return;
    }
    const std::string name = BibtexLower(Name("@string-Name"));
    if (name.empty()) Fail("Wert erwartet");
    const auto it = macros_.find(name);
    if (it != macros_.end()) {
      value += it->second;
    } else {
      Note(Line(), "@string " + Quoted(name) + " nicht definiert, bleibt leer");
    }
  }

  // {...} with balanced braces, or "..." ended by a quote outside braces.
  void Delimited(int line, std::string& value) {
    // The opening delimiter is not counted, so depth 0 is the level just inside it. A quote inside
    // braces is text: "a {"} b" ends at the last quote. A backslash has no effect, so \{ counts as
    // a brace.
    const bool quoted = text_[pos_] == '"';
    ++pos_;
    const size_t start = pos_;
    int depth = 0;
    for (; pos_ < text_.size(); ++pos_) {
      const char c = text_[pos_];
      if (c == '{') {
        if (++depth > kMaxBraceDepth) Fail("Klammern tiefer als 64 Ebenen geschachtelt");
      } else if (c == '}') {
        if (depth == 0) {
          if (quoted) Fail("} ohne {");
          break;
        }
        --depth;
      } else if (c == '"' && quoted && depth == 0) {
        break;
      }
      // Tested during the scan, so a brace left open in a long file fails soon after 65536
      // characters, not at the end of the text.
      if (pos_ - start > kMaxValue) Fail("Wert länger als 65536 Zeichen");
    }
    if (AtEnd()) Fail(line, "Eintrag ohne Ende (Klammern oder Anführungszeichen offen)");
    value += text_.substr(start, pos_ - start);
    ++pos_;
  }

  std::string_view text_;
  const EntrySink& sink_;
  std::vector<std::string>* notes_;
  size_t pos_ = 0;
  size_t counted_ = 0;
  int line_ = 1;
  std::unordered_map<std::string, std::string> macros_;
  size_t macro_bytes_ = 0;
};

}  // namespace

std::optional<ReadFailure> ReadBibtexEntries(std::string_view text, const EntrySink& sink,
                                             std::vector<std::string>* notes) {
  return BibtexParser(text, sink, notes).Run();
}

std::optional<ReadFailure> ReadBibtex(std::string_view text, const RowSink& sink,
                                      std::vector<std::string>* notes) {
  TableRow row;
  for (int field = 0; field < kFieldCount; ++field) row.values.emplace_back(FieldLabel(field));
  // The header goes out before the text is parsed, so it arrives even when reading fails at once.
  sink(row);
  std::vector<std::string> skipped;
  std::vector<bool> used;
  const auto failure = ReadBibtexEntries(
      text,
      [&](const BibtexEntry& entry) {
        const auto card = CardFieldsOfEntry(entry, used);
        row.line = entry.line;
        row.values.assign(card.begin(), card.end());
        sink(row);
        // used runs parallel to entry.fields. A field with an empty value loses nothing and is not
        // reported.
        for (size_t i = 0; i < used.size(); ++i) {
          const std::string& name = entry.fields[i].first;
          if (used[i] || entry.fields[i].second.empty() || skipped.size() >= kMaxBibtexNotes) {
            continue;
          }
          bool known = false;
          for (const std::string& s : skipped) known = known || s == name;
          if (!known) skipped.push_back(name);
        }
      },
      notes);
  // Also done after a failure, for the entries read before it.
  if (notes) {
    for (const std::string& name : skipped) {
      notes->push_back("BibTeX-Feld " + Quoted(name) +
                       " hat keinen Platz auf der Karte, wird übergangen");
    }
  }
  return failure;
}

}  // namespace bukiva::cli
