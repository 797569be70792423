/*
 * Reads the lookup settings from text and from the environment. SettingsFromEnvironment starts
 * from the defaults and replaces those whose variable has a usable value, using ParseSources and
 * ParseTimeout, which return nothing and set a message when they refuse their input. The error
 * string is left untouched when nothing is refused.
 */
#include "lookup/lookup_settings.hh"

#include <cstdlib>

#include "text/text.hh"

namespace bukiva {
namespace {

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  // Unset and empty variables look the same to the callers. The view points into the environment,
  // so its text has to be copied to be kept.
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

std::string_view SourceName(Source source) {
  return source == Source::kDnb ? "dnb" : "openlibrary";
}

std::optional<std::vector<Source>> ParseSources(std::string_view list, std::string& error) {
  std::vector<Source> sources;
  // An empty list is a valid result here, distinct from nullopt. "none" counts only on its own; in
  // "dnb,none" it is an unknown name.
  if (TrimBlanks(list) == "none") return sources;
  size_t start = 0;
  // Start may equal the size: "dnb," gives a last, empty name, which is skipped. Order and
  // repeated names are kept.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    const std::string_view name = TrimBlanks(list.substr(start, comma - start));
    start = comma + 1;
    if (name.empty()) continue;
    if (name == "dnb") {
      sources.push_back(Source::kDnb);
    } else if (name == "openlibrary") {
      sources.push_back(Source::kOpenLibrary);
    } else {
      error = "unbekannte Quelle \"" + std::string(name) + "\" (dnb, openlibrary oder none)";
      return std::nullopt;
    }
  }
  if (sources.empty()) {
    error = "keine Quelle angegeben (dnb, openlibrary oder none)";
    return std::nullopt;
  }
  return sources;
}

std::optional<int> ParseTimeout(std::string_view text, std::string& error) {
  const std::string_view digits = TrimBlanks(text);
  int seconds = 0;
  bool ok = !digits.empty() && digits.size() <= 3;
  for (char c : digits) {
    ok = ok && c >= '0' && c <= '9';
    seconds = seconds * 10 + (c - '0');
  }
  // "090" passes as 90, while "0" and "601" fail on the range.
  if (!ok || seconds < 1 || seconds > 600) {
    error = "Wartezeit \"" + std::string(text) + "\" ist keine Zahl von 1 bis 600 Sekunden";
    return std::nullopt;
  }
  return seconds;
}

LookupSettings SettingsFromEnvironment(std::string& error) {
  LookupSettings settings;
  if (const std::string_view list = Variable("BUKIVA_ISBN_SOURCES"); !list.empty()) {
    std::string why;
    if (const auto sources = ParseSources(list, why)) {
      settings.sources = *sources;
    } else {
      error = "BUKIVA_ISBN_SOURCES: " + why;
    }
  }
  if (const std::string_view url = Variable("BUKIVA_DNB_URL"); !url.empty()) {
    // Taken without a check; RequestUrl removes trailing slashes later.
    settings.dnb_url = url;
  }
  if (const std::string_view url = Variable("BUKIVA_OPENLIBRARY_URL"); !url.empty()) {
    settings.openlibrary_url = url;
  }
  if (const std::string_view timeout = Variable("BUKIVA_ISBN_TIMEOUT"); !timeout.empty()) {
    std::string why;
    if (const auto seconds = ParseTimeout(timeout, why)) {
      settings.timeout_seconds = *seconds;
    } else {
      error = "BUKIVA_ISBN_TIMEOUT: " + why;
    }
  }
  return settings;
}

}  // namespace bukiva
