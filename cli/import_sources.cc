/*
 * Tells which catalogue program wrote a table and turns its column headers into the meanings the
 * import uses. DetectSource compares the whole header with a short list of telling columns, and
 * the source it returns is what MatchColumn expects as its second argument. There a table of
 * program-specific columns is searched before the general matching by header alone. Both functions
 * compare names after NormaliseColumnName, so the names in the two tables must be in that form or
 * they will not be found.
 */
#include "cli/import_sources.hh"

#include <algorithm>

namespace bukiva::cli {
namespace {

// Several columns of one program may name the same field, and the rank tells them apart: for
// Goodreads, isbn13 has rank 0 and isbn rank 1, both for kIsbn.
constexpr ColumnMeaning Column(int field, int rank = 1, Shape shape = Shape::kTrimmed) {
  return {ColumnMeaning::kField, field, rank, shape};
}
// No card field belongs to such a column, hence the -1; the extra value says what it holds.
constexpr ColumnMeaning ExtraColumn(Extra extra) {
  return {ColumnMeaning::kExtra, -1, 0, Shape::kTrimmed, extra};
}
// A table entry with this meaning is still a match, so MatchColumn returns it and does not ask the
// general matching, which might assign the column to a field.
constexpr ColumnMeaning kSkip = {ColumnMeaning::kSkipped};

// Source and name together are the key: "tags" stands here for LibraryThing and again for Calibre.
// The first matching row wins, so a second row with the same pair would have no effect.
struct SourceColumn {
  Source source;
  std::string_view name;  // normalised
  ColumnMeaning meaning;
};

// The columns each program really writes, where they differ from the common names of
// columns.cc or need a shape. The manual's table of columns lists the same.
constexpr SourceColumn kSourceColumns[] = {
    {Source::kGoodreads, "authorlf", Column(kAuthor, 0)},
    {Source::kGoodreads, "additionalauthors", ExtraColumn(Extra::kAdditionalAuthors)},
    {Source::kGoodreads, "isbn", Column(kIsbn, 1, Shape::kIsbn)},
    {Source::kGoodreads, "isbn13", Column(kIsbn, 0, Shape::kIsbn)},
    {Source::kGoodreads, "privatenotes", Column(kRemark1)},

    {Source::kLibraryThing, "primaryauthor", Column(kAuthor, 0)},
    {Source::kLibraryThing, "authors", kSkip},  // JSON: objects of names and roles
    {Source::kLibraryThing, "authorslf", Column(kAuthor, 2, Shape::kTrimmed)},
    {Source::kLibraryThing, "secondaryauthor", ExtraColumn(Extra::kSecondaryAuthor)},
    {Source::kLibraryThing, "secondaryauthorroles", ExtraColumn(Extra::kSecondaryAuthorRoles)},
    {Source::kLibraryThing, "publication", ExtraColumn(Extra::kPublication)},
    {Source::kLibraryThing, "date", Column(kYear, 1, Shape::kYear)},
    {Source::kLibraryThing, "pagecount", Column(kPages)},
    {Source::kLibraryThing, "pages", Column(kPages)},
    {Source::kLibraryThing, "originalisbn", Column(kIsbn, 0, Shape::kIsbn)},
    {Source::kLibraryThing, "isbn", Column(kIsbn, 1, Shape::kIsbn)},
    {Source::kLibraryThing, "isbns", Column(kIsbn, 2, Shape::kIsbn)},
    {Source::kLibraryThing, "tags", Column(kSubject)},
    {Source::kLibraryThing, "comment", Column(kRemark1)},
    {Source::kLibraryThing, "lendingpatron", Column(kLentTo)},
    {Source::kLibraryThing, "lendingstart", Column(kLentOn)},
    {Source::kLibraryThing, "lendingend", Column(kReturnDate)},

    {Source::kCalibre, "authorsort", Column(kAuthor, 0, Shape::kAuthorsAmpersand)},
    {Source::kCalibre, "authors", Column(kAuthor, 1, Shape::kAuthorsAmpersand)},
    {Source::kCalibre, "pubdate", Column(kYear, 1, Shape::kYear)},
    {Source::kCalibre, "seriesindex", ExtraColumn(Extra::kSeriesIndex)},
    {Source::kCalibre, "identifiersisbn", Column(kIsbn, 0, Shape::kIsbn)},
    {Source::kCalibre, "isbn", Column(kIsbn, 1, Shape::kIsbn)},
    {Source::kCalibre, "tags", Column(kSubject)},
    {Source::kCalibre, "comments", kSkip},  // the blurb, in HTML

    {Source::kAndroid, "authordetails", Column(kAuthor, 1, Shape::kAuthorsBar)},
    {Source::kAndroid, "datepublished", Column(kYear, 1, Shape::kYear)},
    {Source::kAndroid, "seriesdetails", ExtraColumn(Extra::kSeriesDetails)},
    {Source::kAndroid, "isbn", Column(kIsbn, 1, Shape::kIsbn)},
    {Source::kAndroid, "listprice", Column(kPrice)},
    {Source::kAndroid, "loanedto", Column(kLentTo)},
    {Source::kAndroid, "genre", Column(kSubject, 1)},
    {Source::kAndroid, "bookshelf", kSkip},  // the app's own lists ("Default")
    {Source::kAndroid, "description", kSkip},
};

// A column only that program writes.
struct Marker {
  std::string_view name;  // normalised
  Source source;
};
constexpr Marker kMarkers[] = {
    {"primaryauthor", Source::kLibraryThing}, {"authorsort", Source::kCalibre},
    {"authordetails", Source::kAndroid},      {"authorlf", Source::kGoodreads},
    {"additionalauthors", Source::kGoodreads}, {"exclusiveshelf", Source::kGoodreads},
};

}  // namespace

Source DetectSource(const std::vector<std::string>& header_utf8) {
  std::vector<std::string> names;
  for (const std::string& name : header_utf8) names.push_back(NormaliseColumnName(name));
  // The order of kMarkers decides, not that of the header: a table with both "authorlf" and
  // "primaryauthor" counts as LibraryThing, whose marker comes first.
  for (const Marker& marker : kMarkers) {
    if (std::find(names.begin(), names.end(), marker.name) != names.end()) return marker.source;
  }
  return Source::kOther;
}

std::string_view SourceName(Source source) {
  switch (source) {
    case Source::kGoodreads: return "Goodreads";
    case Source::kLibraryThing: return "LibraryThing";
    case Source::kCalibre: return "Calibre";
    case Source::kAndroid: return "Android-Buchsammlung";
    case Source::kOther: break;
  }
  return {};
}

ColumnMeaning MatchColumn(std::string_view header_utf8, Source source) {
  if (source == Source::kOther) return MatchColumn(header_utf8);
  const std::string name = NormaliseColumnName(header_utf8);
  for (const SourceColumn& column : kSourceColumns) {
    if (column.source == source && column.name == name) return column.meaning;
  }
  ColumnMeaning meaning = MatchColumn(header_utf8);
  // The general meaning may carry a shape of its own; for a known program it is replaced by plain
  // trimming. Extra and skipped columns keep what they were given.
  if (meaning.kind == ColumnMeaning::kField) meaning.shape = Shape::kTrimmed;
  return meaning;
}

}  // namespace bukiva::cli
