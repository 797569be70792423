/*
 * Turns the raw values of a catalogue record into a card and merges such a card into an existing
 * one. CardFromBook sends each value through TidyValue and then ImportValue, and notes those that
 * were transliterated or cut. FillEmptyFields can then copy the result into the blank fields of
 * another card. No state is kept between calls.
 */
#include "lookup/book_fields.hh"

#include "text/cp437.hh"
#include "text/import_value.hh"
#include "text/text.hh"

namespace bukiva {
namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The punctuation cataloguing rules put between the parts of a field, which ends a value once
// the part after it is taken away.
std::string_view WithoutTrailingPunctuation(std::string_view text) {
  // Loops because taking one mark off can uncover another: "Berlin : ," loses the comma, then the
  // blank, then " :" and ends as "Berlin". Apart from the comma, a mark needs a blank before it,
  // so "Titel:" keeps its colon.
  for (;;) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (EndsWith(text, " /") || EndsWith(text, " :") || EndsWith(text, " ;")) {
      text.remove_suffix(2);
    } else if (EndsWith(text, ",")) {
      text.remove_suffix(1);
    } else {
      return text;
    }
  }
}

bool IsBlank(std::string_view value) { return TrimBlanks(value).empty(); }

}  // namespace

std::string TidyValue(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (const std::optional<char32_t> ch = NextUtf8(utf8, pos)) {
    const char32_t c = *ch;
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ') {
      // Looks at the output, not the input, so two blanks with a dropped control character between
      // them still become one, and a value never starts with a blank.
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    // C0 and C1 controls, DEL (the non-sorting marks around an article are C1), brackets.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == '[' || c == ']') continue;
    AppendUtf8(out, c);
  }
  return std::string(WithoutTrailingPunctuation(out));
}

LookedUpCard CardFromBook(const BookFields& book, std::string_view isbn_as_given,
                          const Transliteration& latin) {
  LookedUpCard result;
  for (int field = 0; field < kFieldCount; ++field) {
    const std::string from =
        field == kIsbn ? std::string(TrimBlanks(isbn_as_given)) : TidyValue(book.values[field]);
    if (from.empty()) continue;
    ImportedValue imported = ImportValue(from, kFieldMaximum[field], latin);
    // The change is recorded before the move below, because it needs its own copy of the converted
    // text.
    if (imported.transliterated || imported.cut) {
      result.changes.push_back({static_cast<CardField>(field), from, imported.cp437,
                                imported.transliterated, imported.cut});
    }
    result.card.fields[field] = std::move(imported.cp437);
  }
  return result;
}

int FillEmptyFields(CardRecord& card, const CardRecord& found) {
  int filled = 0;
  for (int field = 0; field < kFieldCount; ++field) {
    if (!IsBlank(card.fields[field]) || IsBlank(found.fields[field])) continue;
    card.fields[field] = found.fields[field];
    ++filled;
  }
  return filled;
}

}  // namespace bukiva
