// How other catalogue programs write what a card holds, read back into the card's own form:
// dates to years, ISBN lists to one ISBN, author lists to "Surname, Given; ...", LibraryThing's
// publication line, series and subtitles inside a title. Pure functions on UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace bukiva::cli {

// The year of a date: "2008-06-15T22:00:00+00:00", "1989", "c1989", "May 1989" give the
// first four-digit number. Year 100 and 101 (undefined dates) and a text without a year
// give nothing.
std::string YearOfDate(std::string_view text);

// One ISBN from "[1578660289]", "1578660289, 9781578660285" or "isbn:...": the first of a
// list, without brackets.
std::string FirstIsbn(std::string_view text);

// A list of names joined by separator ("|", " & ") in the card's form, "A; B".
std::string AuthorList(std::string_view text, std::string_view separator);

// A series number without a zero fraction: "1.0" gives "1", "2.5" stays.
std::string SeriesNumber(std::string_view text);

// "2nd", "3rd edition" and "2." give the number, anything else stays as it is.
std::string EditionNumber(std::string_view text);

// LibraryThing's publication line, "Addison Wesley (1989), Edition: 2nd, Hardcover, 1552 pages":
// publisher before the year in brackets, the edition and the number of pages.
struct Publication {
  std::string publisher;
  std::string year;
  std::string edition;
  std::string pages;
};
Publication ReadPublication(std::string_view text);

// A trailing "(Series, #3)" or "(Series #3)" moved out of the title. False, and nothing
// changed, when the title ends otherwise.
bool TakeSeriesFromTitle(std::string& title, std::string& series, std::string& volume);

// "Main: Sub" split at the first ": ". False, and nothing changed, without one.
bool TakeSubtitleFromTitle(std::string& title, std::string& subtitle);

// "Discworld (3)|Other (1)": the first series with its number in brackets.
void ReadSeriesDetails(std::string_view text, std::string& series, std::string& volume);

}  // namespace bukiva::cli
