#include "cli/bibtex_fields.hh"

#include <tuple>

#include "cli/bibtex_names.hh"
#include "cli/latex_text.hh"
#include "text/cp437.hh"

namespace bukiva::cli {
namespace {

enum class FieldShape {
  kText,
  kNames,           // "A, B; C, D" as "A, B and C, D"
  kNumberOr,        // the field when the value is a number, else the second field
  kPublisherPlace,  // "Reclam, Stuttgart": publisher, and the place in the second field
  kRemark,          // both remark lines in one field
};

struct FieldRow {
  CardField field;
  std::string_view name;
  FieldShape shape = FieldShape::kText;
  std::string_view second = {};
  // Other programs' fields for the same thing, read when the card's own is missing.
  std::array<std::string_view, 3> read_also = {};
};

// biblatex's data model holds every field: the place of publication is location (address in
// bibtex, which biber reads as location), the shelf is the library; price and lending have
// no field of their own and go to the user fields, which no standard style prints. volume
// must be an integer and year a year for biber, so other values go to number and pubstate.
constexpr FieldRow kFieldRows[] = {
    {kAuthor, "author", FieldShape::kNames, {}, {"editor"}},
    {kTitle, "title"},
    {kSubtitle, "subtitle"},
    {kSeries, "series", FieldShape::kText, {}, {"journaltitle", "journal", "booktitle"}},
    {kVolume, "volume", FieldShape::kNumberOr, "number"},
    {kPublisher,
     "publisher",
     FieldShape::kPublisherPlace,
     "address",
     {"institution", "organization", "school"}},
    {kYear, "year", FieldShape::kNumberOr, "pubstate", {"date"}},
    {kEdition, "edition"},
    {kPages, "pagetotal", FieldShape::kText, {}, {"pages"}},
    {kIsbn, "isbn"},
    {kSubject, "keywords"},
    {kLocation, "library"},
    {kRemark1, "note", FieldShape::kRemark, {}, {"annote", "annotation"}},
    {kPrice, "usera"},
    {kBorrowedFrom, "userb"},
    {kReturnDate, "userc"},
    {kLentTo, "userd"},
    {kLentOn, "usere"},
};

// biblatex's name for the place, where bibtex has address.
constexpr std::string_view kPlaceAlso = "location";
// Where a publisher and its place meet on the card.
constexpr std::string_view kPlaceSeparator = ", ";
// The remark's two lines in one field: joined by a blank where wrapping the text at 50
// characters gives the same lines back, otherwise by TeX's control space, which prints as a
// blank too.
constexpr size_t kRemarkLine = 50;
constexpr std::string_view kLineBreak = "\\ ";

bool IsCardNumber(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A remark of one text as its two lines: the first as many words as fit, the rest after it.
template <typename Text>
std::pair<Text, Text> WrapRemark(const Text& text) {
  if (text.size() <= kRemarkLine) return {text, {}};
  const size_t blank = text.rfind(' ', kRemarkLine);
  if (blank == Text::npos || blank == 0)
    return {text.substr(0, kRemarkLine), text.substr(kRemarkLine)};
  return {text.substr(0, blank), text.substr(blank + 1)};
}

std::string Latex(std::string_view cp437) {
  std::string out;
  AppendLatex(out, cp437);
  return out;
}

std::string ListItem(std::string_view cp437) {
  std::string out;
  AppendBibtexListItem(out, cp437);
  return out;
}

std::string RemarkLatex(std::string_view first, std::string_view second) {
  if (second.empty()) return Latex(first);
  std::string joined = std::string(first) + ' ' + std::string(second);
  if (WrapRemark(joined) == std::pair<std::string, std::string>(first, second)) {
    return Latex(joined);
  }
  return Latex(first) + std::string(kLineBreak) + Latex(second);
}

// The position of the first control space outside braces, npos when there is none.
size_t LineBreakIn(std::string_view latex) {
  int depth = 0;
  for (size_t i = 0; i < latex.size(); ++i) {
    if (latex[i] == '{') ++depth;
    if (latex[i] == '}') --depth;
    if (latex[i] != '\\') continue;
    if (depth == 0 && latex.substr(i, kLineBreak.size()) == kLineBreak) return i;
    ++i;  // the character after a backslash is never a command's start
  }
  return std::string_view::npos;
}

std::pair<std::string, std::string> RemarkLines(std::string_view latex) {
  if (const size_t at = LineBreakIn(latex); at != std::string_view::npos) {
    return {PlainFromLatex(latex.substr(0, at)),
            PlainFromLatex(latex.substr(at + kLineBreak.size()))};
  }
  const std::string plain = PlainFromLatex(latex);
  std::u32string wide;
  size_t pos = 0;
  while (const auto ch = NextUtf8(plain, pos)) wide += *ch;
  const auto [first, second] = WrapRemark(wide);
  std::pair<std::string, std::string> lines;
  for (char32_t ch : first) AppendUtf8(lines.first, ch);
  for (char32_t ch : second) AppendUtf8(lines.second, ch);
  return lines;
}

// The year of a date ("2019-05-01", "2019/2020"); a page count from "pages" only when it is
// one number and not a range.
std::string FromOtherField(CardField field, std::string plain) {
  if (field == kYear) {
    size_t digits = 0;
    while (digits < plain.size() && digits < 4 && plain[digits] >= '0' && plain[digits] <= '9') {
      ++digits;
    }
    return plain.substr(0, digits);
  }
  if (field == kPages && !IsCardNumber(plain)) return {};
  return plain;
}

// The fields of an entry, each taken at most once; the taken ones are marked used.
class EntryFields {
 public:
  EntryFields(const BibtexEntry& entry, std::vector<bool>& used) : entry_(entry), used_(used) {
    used_.assign(entry.fields.size(), false);
  }

  // The value of a field that is present and not empty, and not taken before.
  const std::string* Take(std::string_view name) {
    if (name.empty()) return nullptr;
    for (size_t i = 0; i < entry_.fields.size(); ++i) {
      if (entry_.fields[i].first != name || entry_.fields[i].second.empty() || used_[i]) continue;
      used_[i] = true;
      last_ = i;
      return &entry_.fields[i].second;
    }
    return nullptr;
  }
  // The field taken last gave nothing for the card after all.
  void Untake() { used_[last_] = false; }

 private:
  const BibtexEntry& entry_;
  std::vector<bool>& used_;
  size_t last_ = 0;
};

}  // namespace

std::vector<std::pair<std::string_view, std::string>> BibtexFieldsOfCard(const CardTexts& card) {
  std::vector<std::pair<std::string_view, std::string>> out;
  for (const FieldRow& row : kFieldRows) {
    const std::string_view value = card[row.field];
    switch (row.shape) {
      case FieldShape::kText:
        if (!value.empty()) out.emplace_back(row.name, Latex(value));
        break;
      case FieldShape::kNames:
        if (!value.empty()) {
          std::string names;
          AppendBibtexNames(names, value);
          out.emplace_back(row.name, std::move(names));
        }
        break;
      case FieldShape::kNumberOr:
        if (!value.empty())
          out.emplace_back(IsCardNumber(value) ? row.name : row.second, Latex(value));
        break;
      case FieldShape::kPublisherPlace: {
        const size_t split = value.find(kPlaceSeparator);
        const std::string_view publisher = value.substr(0, split);
        if (!publisher.empty()) out.emplace_back(row.name, ListItem(publisher));
        if (split != std::string_view::npos && split + kPlaceSeparator.size() < value.size()) {
          out.emplace_back(row.second, ListItem(value.substr(split + kPlaceSeparator.size())));
        }
        break;
      }
      case FieldShape::kRemark:
        if (!card[kRemark1].empty() || !card[kRemark2].empty()) {
          out.emplace_back(row.name, RemarkLatex(card[kRemark1], card[kRemark2]));
        }
        break;
    }
  }
  return out;
}

std::array<std::string, kFieldCount> CardFieldsOfEntry(const BibtexEntry& entry,
                                                       std::vector<bool>& used) {
  std::array<std::string, kFieldCount> card;
  EntryFields fields(entry, used);
  for (const FieldRow& row : kFieldRows) {
    const std::string* value = fields.Take(row.name);
    if (!value && row.shape != FieldShape::kPublisherPlace) value = fields.Take(row.second);
    bool other = false;
    for (const std::string_view name : row.read_also) {
      if (value) break;
      value = fields.Take(name);
      other = value != nullptr;
    }
    switch (row.shape) {
      case FieldShape::kText:
      case FieldShape::kNumberOr:
        if (!value) break;
        card[row.field] = PlainFromLatex(*value);
        if (other) card[row.field] = FromOtherField(row.field, card[row.field]);
        if (card[row.field].empty()) fields.Untake();
        break;
      case FieldShape::kNames:
        if (value) card[row.field] = CardNamesFromBibtex(*value);
        break;
      case FieldShape::kPublisherPlace: {
        const std::string* place = fields.Take(row.second);
        if (!place) place = fields.Take(kPlaceAlso);
        std::string text = value ? PlainFromLatex(*value) : std::string();
        const std::string where = place ? PlainFromLatex(*place) : std::string();
        if (!text.empty() && !where.empty()) text += kPlaceSeparator;
        card[row.field] = text + where;
        break;
      }
      case FieldShape::kRemark:
        if (value) std::tie(card[kRemark1], card[kRemark2]) = RemarkLines(*value);
        break;
    }
  }
  return card;
}

}  // namespace bukiva::cli
