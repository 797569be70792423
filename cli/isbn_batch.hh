// The ISBN lookups of the command line (`import -f isbn`, `isbn`): the numbers checked, looked
// up many at once, and every outcome reported on standard error in the order of the input,
// with a progress line on a terminal.
#pragma once

#include <string>
#include <vector>

#include "lookup/book_fields.hh"
#include "lookup/isbn.hh"
#include "lookup/lookup_settings.hh"

namespace bukiva::cli {

// The settings of the environment, changed by --source and --timeout where given. A value
// that cannot be used is wrong usage (CliError).
LookupSettings LookupSettingsFor(const std::string& source_option,
                                 const std::string& timeout_option);

struct IsbnEntry {
  std::string where;  // how reports name it: "Zeile 3", or "ISBN 978-3-15-009900-1"
  std::string given;  // the ISBN as the user wrote it
  IsbnCheck isbn;
  enum State { kToLookUp, kSkipped, kFound, kNotFound, kFailed } state = kToLookUp;
  std::string note;  // kSkipped and kFailed: the report line's text after "where: "
  LookedUpCard card;  // kFound
};

// An entry for a number as the user gave it; a number that is no valid ISBN is skipped with
// its reason and will send no request.
IsbnEntry CheckedEntry(std::string where, std::string given);

struct BatchOutcome {
  int found = 0;
  int missing = 0;           // skipped, not found or failed
  bool any_asked = false;    // some entry was looked up
  bool any_reached = false;  // some source answered
};

// Looks up every entry still kToLookUp and reports each entry, in order, as soon as it and
// those before it are done: skipped ones with their note, misses and failures, and every value
// that was transliterated or cut.
BatchOutcome LookUpEntries(std::vector<IsbnEntry>& entries, const LookupSettings& settings);

}  // namespace bukiva::cli
