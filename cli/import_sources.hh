// The exports of other catalogue programs, recognised by their columns, and what each of
// their columns means for a card.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/columns.hh"

namespace bukiva::cli {

enum class Source {
  kOther,         // BUKIVA's own files and tables made by hand
  kGoodreads,     // "Author l-f", "Additional Authors", "Exclusive Shelf"
  kLibraryThing,  // "Primary Author", "Publication" (CSV, TSV; JSON: "primaryauthor")
  kCalibre,       // "author_sort", "series_index" (CSV catalogue, JSON listing)
  kAndroid,       // Android collection managers: "author_details", "date_published"
};

// The program whose columns the header shows.
Source DetectSource(const std::vector<std::string>& header_utf8);
// Its name for a message; empty for kOther.
std::string_view SourceName(Source source);

// The column as the program writes it: its own columns first, then the common names. Values
// of another program are read without the blanks at their ends.
ColumnMeaning MatchColumn(std::string_view header_utf8, Source source);

}  // namespace bukiva::cli
