/*
 * Converts table rows to cards by a column plan made from the header. TakeHeader has to run first:
 * it detects the program that wrote the table, gives each column a meaning and notes whether
 * series and subtitle have columns of their own. Convert then checks the row's width, picks one
 * value per field, lets ApplyRules fill gaps when another program was recognised, and turns the
 * chosen text into code page 437. It only reads the members and puts its reports into the Outcome,
 * so the caller decides when they are shown.
 */
#include "cli/row_importer.hh"

#include <algorithm>
#include <climits>

#include "cli/cli_error.hh"
#include "cli/import_shapes.hh"
#include "text/cp437.hh"
#include "text/import_value.hh"
#include "text/shown_text.hh"

namespace bukiva::cli {
namespace {

// Sizes the vector that is indexed by Extra, so kSeriesDetails has to stay the last enumerator.
constexpr size_t kExtraCount = static_cast<size_t>(Extra::kSeriesDetails) + 1;

// Spaces are dropped and A to Z lowered before comparing, so " J A" reads as "ja". An empty value
// is a readable "not marked"; false comes back only for text in neither list, and marked is then
// false too.
bool ReadMarkValue(std::string_view value, bool& marked) {
  std::string folded;
  for (char c : value) {
    if (c != ' ') folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  if (folded == "1" || folded == "true" || folded == "ja" || folded == "x" || folded == "wahr") {
    marked = true;
    return true;
  }
  marked = false;
  return folded.empty() || folded == "0" || folded == "false" || folded == "nein" ||
         folded == "falsch";
}

// The result is a view into text and lives no longer than it does.
std::string_view WithoutBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The result can be empty although value is not; Convert then treats the column as if it had no
// value.
std::string Shaped(std::string_view value, Shape shape) {
  switch (shape) {
    case Shape::kAsIs: return std::string(value);
    case Shape::kTrimmed: return std::string(WithoutBlanks(value));
    case Shape::kYear: return YearOfDate(value);
    case Shape::kIsbn: return FirstIsbn(value);
    case Shape::kAuthorsBar: return AuthorList(value, "|");
    case Shape::kAuthorsAmpersand: return AuthorList(value, " & ");
  }
  return std::string(value);
}

// With "A" in author and "B" in more the result is "A; B"; an empty side adds no separator.
void AppendAuthors(std::string& author, const std::string& more) {
  if (more.empty()) return;
  if (!author.empty()) author += "; ";
  author += more;
}

// The whole role has to match after trimming and lowering, so "Author, Editor" does not count.
bool IsAuthorRole(std::string_view role) {
  std::string folded;
  for (char c : WithoutBlanks(role)) folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return folded == "author" || folded == "autor";
}

// The names of a "|" list whose role in the matching list is author.
std::string AuthorsByRole(std::string_view names, std::string_view roles) {
  // Both lists are walked in step. Names "Ann|Bob|Cem" with roles "Author|Editor" give "Ann":
  // Bob's role is another one, and for Cem the roles have run out.
  std::string out;
  for (;;) {
    const size_t name_end = names.find('|');
    const size_t role_end = roles.find('|');
    const std::string_view name = WithoutBlanks(names.substr(0, name_end));
    if (!name.empty() && IsAuthorRole(roles.substr(0, role_end))) AppendAuthors(out, std::string(name));
    if (name_end == std::string_view::npos) break;
    names.remove_prefix(name_end + 1);
    // An exhausted role list becomes empty, so the last role is not applied again to the names
    // that follow.
    roles = role_end == std::string_view::npos ? std::string_view() : roles.substr(role_end + 1);
  }
  return out;
}

// Keeps what a column of its own has supplied; derived values only fill gaps.
void FillIfEmpty(std::string& field, const std::string& value) {
  if (field.empty()) field = value;
}

// Builds for example "Zeile 12, Feld Markiert: ..."; an empty field leaves out the middle part.
void AddLine(std::vector<std::string>& reports, const std::string& word, int line,
             std::string_view field, const std::string& what) {
  std::string text = word + " " + std::to_string(line);
  if (!field.empty()) {
    text += ", Feld ";
    text += field;
  }
  reports.push_back(text + ": " + what);
}

}  // namespace

RowImporter::RowImporter(std::string row_word, bool fixed_width)
    : row_word_(std::move(row_word)), fixed_width_(fixed_width) {}

void RowImporter::TakeHeader(const TableRow& header) {
  // The source is found from all names together before the loop, because the meaning of a single
  // name depends on it.
  source_ = DetectSource(header.values);
  bool any_field = false;
  std::string left_out;  // the columns of another program that are not imported
  for (size_t i = 0; i < header.values.size(); ++i) {
    const std::string& name = header.values[i];
    const ColumnMeaning meaning = MatchColumn(name, source_);
    // Keys inside a json value ("identifiers.isbn") are only read when a program needs one.
    const bool inner_key = !fixed_width_ && name.find('.') != std::string::npos;
    const bool unused = meaning.kind == ColumnMeaning::kUnknown || meaning.kind == ColumnMeaning::kSkipped;
    if (unused && !name.empty() && !inner_key) {
      // For a recognised program the unused columns are gathered into one message; otherwise each
      // unknown column gets its own, and skipped ones get none.
      if (source_ != Source::kOther) {
        left_out += (left_out.empty() ? "" : ", ") + ShownText(name);
      } else if (meaning.kind == ColumnMeaning::kUnknown) {
        Tell("Spalte " + Quoted(name) + " unbekannt, wird übergangen");
      }
    }
    any_field = any_field || meaning.kind == ColumnMeaning::kField;
    has_subtitle_ = has_subtitle_ || (meaning.kind == ColumnMeaning::kField && meaning.field == kSubtitle);
    // A details column counts as a series column too, so ApplyRules does not search the title for
    // a series.
    has_series_ = has_series_ || (meaning.kind == ColumnMeaning::kField && meaning.field == kSeries) ||
                  (meaning.kind == ColumnMeaning::kExtra && meaning.extra == Extra::kSeriesDetails);
    // For the header "Titel,Autor,," this ends at 2 while columns_ has 4 entries. With a fixed
    // width, a row of 2 or 3 values then still fits, and a row of 1 does not.
    if (!name.empty()) named_width_ = i + 1;
    columns_.push_back(meaning);
  }
  if (source_ != Source::kOther) {
    Tell("Spalten von " + std::string(SourceName(source_)) + " erkannt" +
         (left_out.empty() ? "" : "; nicht übernommen: " + left_out));
  }
  // Columns for the mark or for extras alone are not enough. The test comes last, so the messages
  // about the columns are out before the error.
  if (!any_field) {
    throw CliError("keine bekannte Spalte in der Kopfzeile (erwartet z. B. Autor, Titel)");
  }
}

// A row may differ from the header only where nothing is lost: values after the header's
// end that are empty (a trailing delimiter), or missing columns that have no name.
bool RowImporter::FitsHeader(const TableRow& row) const {
  if (!fixed_width_) return true;
  const size_t width = row.values.size();
  if (width == columns_.size()) return true;
  if (width > columns_.size()) {
    return std::all_of(row.values.begin() + static_cast<std::ptrdiff_t>(columns_.size()),
                       row.values.end(), [](const std::string& v) { return v.empty(); });
  }
  return width >= named_width_;
}

// What other programs keep elsewhere: more authors, the publication line, series numbers,
// and series and subtitle inside the title when the file has no column for them.
void RowImporter::ApplyRules(std::array<std::string, kFieldCount>& text,
                             const std::vector<std::string>& extras) const {
  // Indexing needs extras at its full size; Convert gives it that size exactly when a program was
  // recognised, which is also when it calls this method.
  const auto extra = [&extras](Extra which) -> const std::string& {
    return extras[static_cast<size_t>(which)];
  };
  AppendAuthors(text[kAuthor], AuthorList(extra(Extra::kAdditionalAuthors), ","));
  AppendAuthors(text[kAuthor], AuthorsByRole(extra(Extra::kSecondaryAuthor),
                                             extra(Extra::kSecondaryAuthorRoles)));
  if (!extra(Extra::kPublication).empty()) {
    const Publication publication = ReadPublication(extra(Extra::kPublication));
    FillIfEmpty(text[kPublisher], publication.publisher);
    FillIfEmpty(text[kYear], publication.year);
    FillIfEmpty(text[kEdition], publication.edition);
    FillIfEmpty(text[kPages], publication.pages);
  }
  if (!extra(Extra::kSeriesDetails).empty() && text[kSeries].empty()) {
    // The volume goes through a local so that one already read from its own column is kept.
    std::string volume;
    ReadSeriesDetails(extra(Extra::kSeriesDetails), text[kSeries], volume);
    FillIfEmpty(text[kVolume], volume);
  }
  // A series index without a series is only the default of 1.
  if (!text[kSeries].empty()) FillIfEmpty(text[kVolume], SeriesNumber(extra(Extra::kSeriesIndex)));
  // The series is looked for before the subtitle, so the subtitle is taken from the title as the
  // series step leaves it.
  if (!has_series_ && text[kSeries].empty()) {
    TakeSeriesFromTitle(text[kTitle], text[kSeries], text[kVolume]);
  }
  if (!has_subtitle_ && text[kSubtitle].empty()) TakeSubtitleFromTitle(text[kTitle], text[kSubtitle]);
}

RowImporter::Outcome RowImporter::Convert(const TableRow& row, CardRecord& card) const {
  Outcome out;
  if (!FitsHeader(row)) {
    // The card is still untouched here, and the report reads like "Zeile 7: 3 von 5 Spalten".
    out.wrong_width = true;
    AddLine(out.reports, row_word_, row.line, {},
            std::to_string(row.values.size()) + " von " + std::to_string(columns_.size()) +
                " Spalten");
    return out;
  }
  // BUKIVA's own columns are converted as they stand; another program's values are shaped
  // into `shaped` first.
  std::array<std::string_view, kFieldCount> chosen{};
  std::array<std::string, kFieldCount> shaped;
  std::array<int, kFieldCount> rank;
  // The lowest rank wins. If columns of rank 1 and 0 both fill a field, the one of rank 0 is used
  // in either order; at equal rank the first column stays. INT_MAX lets the first value in.
  rank.fill(INT_MAX);
  std::vector<std::string> extras(source_ == Source::kOther ? 0 : kExtraCount);
  // Values beyond the header have no column, and columns beyond the row leave their fields unset.
  const size_t width = std::min(row.values.size(), columns_.size());
  for (size_t i = 0; i < width; ++i) {
    const ColumnMeaning& column = columns_[i];
    const std::string_view value = StripSpreadsheetQuoting(row.values[i]);
    if (column.kind == ColumnMeaning::kMark) {
      if (!ReadMarkValue(value, out.marked)) {
        AddLine(out.reports, row_word_, row.line, "Markiert",
                Quoted(value) + " nicht lesbar, gilt als 0");
      }
    } else if (column.kind == ColumnMeaning::kExtra) {
      if (!extras.empty()) extras[static_cast<size_t>(column.extra)] = WithoutBlanks(value);
    } else if (column.kind == ColumnMeaning::kField && !value.empty() &&
               column.rank < rank[column.field]) {
      if (column.shape == Shape::kAsIs) {
        chosen[column.field] = value;
      } else {
        std::string text = Shaped(value, column.shape);
        // Moving on before the rank is recorded leaves the field open to a column of lower
        // priority.
        if (text.empty()) continue;
        shaped[column.field] = std::move(text);
      }
      rank[column.field] = column.rank;
    }
  }
  if (source_ != Source::kOther) {
    ApplyRules(shaped, extras);
    // The views are taken after ApplyRules, since changing a string could leave an earlier view
    // dangling.
    for (int field = 0; field < kFieldCount; ++field) chosen[field] = shaped[field];
  }
  for (int field = 0; field < kFieldCount; ++field) {
    // The field is skipped, not cleared, so text left in the card from before would remain.
    if (chosen[field].empty()) continue;
    const int max = kFieldMaximum[field];
    ImportedValue imported = ImportValue(chosen[field], max, latin_);
    if (imported.transliterated || imported.cut) {
      // With both changes and a maximum of 30 the message ends in "(Zeichen ersetzt, gekürzt auf
      // 30 Zeichen)".
      std::string what =
          Quoted(chosen[field]) + " wird zu " + Quoted(Utf8FromCp437(imported.cp437)) + " (";
      if (imported.transliterated) what += "Zeichen ersetzt";
      if (imported.transliterated && imported.cut) what += ", ";
      if (imported.cut) what += "gekürzt auf " + std::to_string(max) + " Zeichen";
      AddLine(out.reports, row_word_, row.line, FieldLabel(field), what + ")");
    }
    card.fields[field].assign(imported.cp437);  // keeps the memory of a reused card
  }
  return out;
}

}  // namespace bukiva::cli
