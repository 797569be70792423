// Where ISBNs are looked up and how long a request may take: the sources in their order, their
// base addresses and the timeout, from the environment and the command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bukiva {

enum class Source { kDnb, kOpenLibrary };

// "dnb", "openlibrary": the names of --source and BUKIVA_ISBN_SOURCES.
std::string_view SourceName(Source source);

struct LookupSettings {
  // The first source with a record wins; empty: lookups are turned off.
  std::vector<Source> sources = {Source::kDnb, Source::kOpenLibrary};
  std::string dnb_url = "https://services.dnb.de/sru/dnb";
  std::string openlibrary_url = "https://openlibrary.org";
  int timeout_seconds = 10;  // per request
};

// A list such as "dnb,openlibrary" (blanks allowed, "none" for no source at all); nothing
// and a German message in error when a name is unknown or the list is empty.
std::optional<std::vector<Source>> ParseSources(std::string_view list, std::string& error);
// A whole number of seconds from 1 to 600.
std::optional<int> ParseTimeout(std::string_view text, std::string& error);

// The defaults, changed by BUKIVA_ISBN_SOURCES, BUKIVA_DNB_URL, BUKIVA_OPENLIBRARY_URL and
// BUKIVA_ISBN_TIMEOUT where they are set and not empty. A value that cannot be used leaves
// a German message in error (naming the variable) and its default in force.
LookupSettings SettingsFromEnvironment(std::string& error);

}  // namespace bukiva
