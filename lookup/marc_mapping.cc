/*
 * Turns one parsed MARC record into the text values of a book. BookFromMarc picks fields by tag
 * and subfields by code, has names and titles tidied, and sends years, editions, page counts and
 * prices through small text scanners. Missing data travels as a null field pointer or an empty
 * string, so a sparse record gives empty values and not an error. The field pointers point into
 * the record itself, which must stay alive and unchanged while the mapping runs.
 */
#include "lookup/isbn.hh"
#include "lookup/record_mapping.hh"

namespace bukiva {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const MarcDataField* FirstField(const MarcRecord& record, std::string_view tag) {
  for (const MarcDataField& field : record.data_fields) {
    if (field.tag == tag) return &field;
  }
  return nullptr;
}

// Accepts the null that FirstField returns for an absent tag, so callers can chain the two without
// a check. Of a repeated subfield the first one counts.
std::string Subfield(const MarcDataField* field, char code) {
  if (!field) return {};
  for (const MarcSubfield& sub : field->subfields) {
    if (sub.code == code) return sub.value;
  }
  return {};
}

// Looks at every repetition of the code, unlike Subfield: a field with $4 "edt" followed by $4
// "aut" still matches "aut".
bool HasSubfield(const MarcDataField& field, char code, std::string_view value) {
  for (const MarcSubfield& sub : field.subfields) {
    if (sub.code == code && sub.value == value) return true;
  }
  return false;
}

// Two parts of a value, each tidied, joined only when both are there.
std::string Joined(std::string_view first, std::string_view separator, std::string_view second) {
  // The tests for emptiness come after tidying, so a part of which tidying leaves nothing brings
  // no separator with it. "Verlag" and "Berlin" with ", " give "Verlag, Berlin"; "Berlin" alone
  // stays "Berlin".
  std::string a = TidyValue(first);
  const std::string b = TidyValue(second);
  if (a.empty()) return b;
  if (!b.empty()) a.append(separator).append(b);
  return a;
}

// The digit runs of a text, as (start, length).
template <typename Visit>
void ForEachNumber(std::string_view text, Visit visit) {
  // visit gets each run whole and returns true to end the walk.
  size_t i = 0;
  while (i < text.size()) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsDigit(text[end])) ++end;
    if (visit(i, end - i)) return;
    // Going on behind the run keeps its tail from being seen as a number of its own.
    i = end;
  }
}

std::string FirstYear(std::string_view text) {
  std::string year;
  ForEachNumber(text, [&](size_t at, size_t length) {
    // Only a run of exactly four digits is a year: in "12.2004" the 12 is passed over and 2004
    // taken, while "20045" gives nothing.
    if (length != 4) return false;
    year = std::string(text.substr(at, 4));
    return true;
  });
  return year;
}

std::string FirstNumber(std::string_view text) {
  std::string number;
  ForEachNumber(text, [&](size_t at, size_t length) {
    // Stops at the first run whatever its length: "2., neu bearb. Aufl. 1998" gives 2.
    number = std::string(text.substr(at, length));
    return true;
  });
  return number;
}

// "XII, 335 S." and "335 Seiten : Illustrationen" give 335; "[8] Bl." gives nothing.
std::string PageCount(std::string_view extent) {
  std::string pages;
  ForEachNumber(extent, [&](size_t at, size_t length) {
    // A number counts only if one of the page words follows it, blanks aside. In "2 Bl., 335 S."
    // the 2 is followed by "Bl." and refused, so the walk goes on to 335.
    size_t next = at + length;
    while (next < extent.size() && extent[next] == ' ') ++next;
    const std::string_view rest = extent.substr(next);
    for (std::string_view word : {"S.", "Seiten", "p.", "pages"}) {
      if (rest.substr(0, word.size()) == word) {
        pages = std::string(extent.substr(at, length));
        return true;
      }
    }
    return false;
  });
  return pages;
}

// "EUR 7.80", "kart. : EUR 12,00 (DE), EUR 12.40 (AT)" or "7.80 EUR": the amount in euros
// with a decimal comma; nothing for other currencies or text that holds no amount.
std::string EuroAmount(std::string_view text) {
  const size_t eur = text.find("EUR");
  if (eur == std::string_view::npos) return {};
  // Reads an amount that starts exactly at the given position; without a digit there the result is
  // empty, which tells the caller to try the other side of the currency.
  const auto amount_at = [&](size_t at) -> std::string {
    size_t end = at;
    while (end < text.size() && IsDigit(text[end])) ++end;
    if (end == at) return {};
    std::string amount(text.substr(at, end - at));
    // A point or comma belongs to the amount only with a digit behind it, so the full stop in "EUR
    // 12." is left alone and the result is "12,00". A single decimal digit is filled up: "7.5"
    // becomes "7,50".
    if (end + 1 < text.size() && (text[end] == '.' || text[end] == ',') && IsDigit(text[end + 1])) {
      size_t cents_end = end + 1;
      while (cents_end < text.size() && IsDigit(text[cents_end])) ++cents_end;
      std::string cents(text.substr(end + 1, cents_end - end - 1));
      if (cents.size() == 1) cents += '0';
      amount += "," + cents;
    } else {
      amount += ",00";
    }
    return amount;
  };
  size_t after = eur + 3;
  while (after < text.size() && text[after] == ' ') ++after;
  if (std::string amount = amount_at(after); !amount.empty()) return amount;
  // The amount before the currency: back over blanks to the start of its number.
  size_t end = eur;
  while (end > 0 && text[end - 1] == ' ') --end;
  // For "7.80 EUR" nothing follows the currency; end moves back to 4, start to 0, and amount_at(0)
  // reads "7,80". Separators picked up in front of the number are skipped again, since amount_at
  // needs a digit to start on.
  size_t start = end;
  while (start > 0 && (IsDigit(text[start - 1]) || text[start - 1] == '.' || text[start - 1] == ',')) {
    --start;
  }
  while (start < end && !IsDigit(text[start])) ++start;
  return start < end ? amount_at(start) : std::string();
}

std::string Price(const MarcRecord& record, std::string_view isbn13) {
  std::string first;
  for (const MarcDataField& field : record.data_fields) {
    if (field.tag != "020") continue;
    const std::string amount = EuroAmount(Subfield(&field, 'c'));
    if (amount.empty()) continue;
    // The field with the requested ISBN wins wherever it stands. If the first 020 holds another
    // ISBN at 12,00 and the second the requested one at 9,90, the result is 9,90; if neither
    // matches, it is the first amount, 12,00.
    if (CheckIsbn(Subfield(&field, 'a')).isbn13 == isbn13) return amount;
    if (first.empty()) first = amount;
  }
  return first;
}

std::string MarcAuthors(const MarcRecord& record) {
  // The main entry comes first, then the added entries marked as authors, in the order of the
  // record.
  std::string authors = TidyValue(Subfield(FirstField(record, "100"), 'a'));
  for (const MarcDataField& field : record.data_fields) {
    if (field.tag != "700" || !HasSubfield(field, '4', "aut")) continue;
    const std::string name = TidyValue(Subfield(&field, 'a'));
    if (name.empty()) continue;
    if (!authors.empty()) authors += "; ";
    authors += name;
  }
  return authors;
}

// The publication statement: 264 with the second indicator 1 (publication) before other 264
// fields (copyright, distribution), 260 in older records.
const MarcDataField* Imprint(const MarcRecord& record) {
  const MarcDataField* any_264 = nullptr;
  for (const MarcDataField& field : record.data_fields) {
    if (field.tag != "264") continue;
    // The search can't stop at the first 264, because one with indicator 1 may still follow it.
    if (field.indicator2 == '1') return &field;
    if (!any_264) any_264 = &field;
  }
  return any_264 ? any_264 : FirstField(record, "260");
}

std::string YearFrom008(const MarcRecord& record) {
  for (const MarcControlField& field : record.control_fields) {
    // The year is read from positions 7 to 10, so a value needs at least 11 characters; substr
    // would throw on one shorter than 7.
    if (field.tag != "008" || field.value.size() < 11) continue;
    const std::string year = field.value.substr(7, 4);
    bool digits = true;
    for (char c : year) digits = digits && IsDigit(c);
    // The first 008 that is long enough decides. A partly unknown year such as "19uu" gives an
    // empty string.
    return digits ? year : std::string();
  }
  return {};
}

}  // namespace

BookFields BookFromMarc(const MarcRecord& record, std::string_view isbn13) {
  BookFields book;
  std::array<std::string, kFieldCount>& v = book.values;
  const MarcDataField* title = FirstField(record, "245");
  const MarcDataField* series = FirstField(record, "490");
  const MarcDataField* imprint = Imprint(record);
  v[kAuthor] = MarcAuthors(record);
  v[kTitle] = TidyValue(Subfield(title, 'a'));
  v[kSubtitle] = TidyValue(Subfield(title, 'b'));
  v[kVolume] = TidyValue(Subfield(title, 'n'));
  v[kSeries] = Joined(Subfield(series, 'a'), " ", Subfield(series, 'v'));
  v[kSubject] = TidyValue(Subfield(FirstField(record, "650"), 'a'));
  v[kPublisher] = Joined(Subfield(imprint, 'b'), ", ", Subfield(imprint, 'a'));
  v[kYear] = FirstYear(Subfield(imprint, 'c'));
  // The year printed in the imprint has precedence; the coded one fills in when no four-digit run
  // was found there.
  if (v[kYear].empty()) v[kYear] = YearFrom008(record);
  v[kEdition] = FirstNumber(Subfield(FirstField(record, "250"), 'a'));
  v[kPages] = PageCount(Subfield(FirstField(record, "300"), 'a'));
  v[kPrice] = Price(record, isbn13);
  // A number too long for its field is dropped, not cut: with its last digits gone it would read
  // as a different number.
  if (v[kEdition].size() > static_cast<size_t>(kFieldMaximum[kEdition])) v[kEdition].clear();
  if (v[kPages].size() > static_cast<size_t>(kFieldMaximum[kPages])) v[kPages].clear();
  if (v[kPrice].size() > static_cast<size_t>(kFieldMaximum[kPrice])) v[kPrice].clear();
  return book;
}

}  // namespace bukiva
