/*
 * Writes cards as BibTeX entries, one call per card, with a legend as a BibTeX comment at the top.
 * A row reads the fields out of the card's slot, builds a key from author and year, and writes the
 * fields that the shared table yields. Keys given out are remembered, so one writer has to serve a
 * whole export for its keys to be distinct.
 */
#include "cli/bibtex_writer.hh"

#include <unordered_set>

#include "cli/bibtex_fields.hh"
#include "cli/german_order.hh"
#include "files/card_record.hh"

namespace bukiva::cli {
namespace {

// Says where the fields without a BibTeX name of their own went; bibtex, biber and reference
// managers pass over @comment.
constexpr std::string_view kLegend =
    "@comment{BUKIVA: Standort steht in library, Preis in usera, Geliehen von in userb,\n"
    "  Rückgabetermin in userc, Verliehen an in userd, Verliehen am in usere}\n\n";

class BibtexWriter : public RowWriter {
 public:
  void Begin(std::string& out) override { out += kLegend; }

  void Row(std::string& out, const CardView& card) override {
    CardTexts texts;
    for (int field = 0; field < kFieldCount; ++field) texts[field] = FieldInSlot(card.slot, field);
    out += "@book{";
    out += UniqueKey(BibtexKeyStem(texts[kAuthor], texts[kYear]));
    out += ",\n";
    for (const auto& [name, value] : BibtexFieldsOfCard(texts)) {
      out += "  ";
      out += name;
      out += " = {";
      out += value;
      out += "},\n";
    }
    out += "}\n";
  }
  std::string_view Separator() const override { return "\n"; }

 private:
  // The stem alone for the first card, then the stem with a, b, ... z, aa, ab ...
  std::string UniqueKey(const std::string& stem) {
    if (used_.insert(stem).second) return stem;
    for (int n = 0;; ++n) {
      std::string suffix;
      // Counts in letters without a zero: 25 gives z; 26 gives a, then v = 26 / 26 - 1 = 0 puts
      // another a in front, which makes aa.
      for (int v = n;; v = v / 26 - 1) {
        suffix.insert(suffix.begin(), static_cast<char>('a' + v % 26));
        if (v < 26) break;
      }
      std::string key = stem + suffix;
      // The finished key is tested too: without a year, a second Meier would become Meiera, which
      // may already be another author's stem.
      if (used_.insert(key).second) return key;
    }
  }
  std::unordered_set<std::string> used_;
};

}  // namespace

std::unique_ptr<RowWriter> MakeBibtexWriter() { return std::make_unique<BibtexWriter>(); }

std::string BibtexKeyStem(std::string_view author, std::string_view year) {
  std::string_view surname = author;
  if (const size_t comma = author.find(','); comma != std::string_view::npos) {
    surname = author.substr(0, comma);
  } else {
    while (!surname.empty() && surname.back() == ' ') surname.remove_suffix(1);
    if (const size_t blank = surname.rfind(' '); blank != std::string_view::npos) {
      // Without a comma the last word stands for the surname: Hans Meier gives Meier.
      surname = surname.substr(blank + 1);
    }
  }
  std::string stem;
  for (char c : surname) {
    const bool upper = c >= 'A' && c <= 'Z';
    for (char f : SearchFold(std::string_view(&c, 1))) {
      if ((f >= 'a' && f <= 'z') || (f >= '0' && f <= '9')) {
        stem += upper && stem.empty() ? static_cast<char>(f - 'a' + 'A') : f;
      }
    }
  }
  // The first letter is raised below, so a card without author from 1950 gets Anonym1950.
  if (stem.empty()) stem = "anonym";
  if (stem[0] >= 'a' && stem[0] <= 'z') stem[0] = static_cast<char>(stem[0] - 'a' + 'A');
  for (char c : year) {
    // Only digits are kept: "um 1850" gives 1850, "1987/88" gives 198788.
    if (c >= '0' && c <= '9') stem += c;
  }
  return stem;
}

}  // namespace bukiva::cli
