/*
 * Reads a JSON answer of Open Library and maps the entry for one book to the same values that the
 * MARC mapping fills. ReadOpenLibraryAnswer first sorts out answers that can't be used, then lets
 * small readers fetch each value, and these return an empty string for a missing or oddly typed
 * one. A bad field therefore costs just that field, while a bad root or entry makes the whole
 * answer unreadable.
 */
#include <nlohmann/json.hpp>

#include "lookup/record_mapping.hh"

namespace bukiva {
namespace {

using Json = nlohmann::json;

// Values are read by what they are: a field of an unexpected type counts as missing.
std::string Text(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return {};
  return found->get<std::string>();
}

// The "name" of the first entry of a list of objects ("publishers": [{"name": ...}]).
std::string FirstName(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_array() || found->empty()) return {};
  const Json& first = found->front();
  return first.is_object() ? Text(first, "name") : std::string();
}

std::string Year(std::string_view date) {
  // Writing i + 4 on the left avoids the wrap-around that size() - 4 would have for a text shorter
  // than four characters.
  for (size_t i = 0; i + 4 <= date.size(); ++i) {
    size_t end = i;
    while (end < date.size() && date[end] >= '0' && date[end] <= '9') ++end;
    // As in the MARC mapping, the run must be exactly four digits long: "March 1, 2004" passes
    // over the 1 and gives 2004. A longer run is skipped as a whole.
    if (end - i == 4) return std::string(date.substr(i, 4));
    i = end > i ? end : i;
  }
  return {};
}

std::string Pages(const Json& book) {
  const auto found = book.find("number_of_pages");
  if (found == book.end()) return {};
  // The parser stores a whole number without a minus sign as unsigned, so 335 is answered here. A
  // negative count fails both tests, and a fraction or a text has neither type; all of these give
  // an empty string.
  if (found->is_number_unsigned()) return std::to_string(found->get<uint64_t>());
  if (found->is_number_integer() && found->get<int64_t>() > 0) {
    return std::to_string(found->get<int64_t>());
  }
  return {};
}

std::string AuthorNames(const Json& book) {
  const auto found = book.find("authors");
  if (found == book.end() || !found->is_array()) return {};
  std::string authors;
  for (const Json& author : *found) {
    if (!author.is_object()) continue;
    // Tidied before it is turned round, because SurnameFirst splits at a blank and relies on there
    // being none at the end.
    const std::string name = SurnameFirst(TidyValue(Text(author, "name")));
    if (name.empty()) continue;
    if (!authors.empty()) authors += "; ";
    authors += name;
  }
  return authors;
}

OpenLibraryAnswer UnreadableJson(std::string reason) {
  OpenLibraryAnswer answer;
  answer.kind = OpenLibraryAnswer::kUnreadable;
  answer.reason = std::move(reason);
  return answer;
}

}  // namespace

std::string SurnameFirst(std::string_view name) {
  if (name.find(',') != std::string_view::npos) return std::string(name);
  // Split at the last blank, so all given names stay together: "Anna Maria Muster" becomes
  // "Muster, Anna Maria". A name ending in a blank would get an empty surname.
  const size_t blank = name.rfind(' ');
  if (blank == std::string_view::npos) return std::string(name);
  return std::string(name.substr(blank + 1)) + ", " + std::string(name.substr(0, blank));
}

OpenLibraryAnswer ReadOpenLibraryAnswer(std::string_view json, std::string_view bibkey) {
  // The parser keeps its own stack, so deep nesting cannot exhaust the program's.
  const Json root = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, a syntax error shows as a discarded value, so this test has to come
  // before any use of root.
  if (root.is_discarded()) return UnreadableJson("Antwort ist kein gültiges JSON");
  if (!root.is_object()) return UnreadableJson("Antwort ist kein JSON-Objekt");
  const auto entry = root.find(bibkey);
  // A well-formed object without the key means that the book is not known, which is kept apart
  // from an answer that can't be read: "{}" ends here.
  if (entry == root.end()) return OpenLibraryAnswer{OpenLibraryAnswer::kNoRecord, {}, {}};
  if (!entry->is_object()) return UnreadableJson("Eintrag ist kein JSON-Objekt");
  // Refers into root, which lives until the return.
  const Json& book = *entry;
  OpenLibraryAnswer answer;
  answer.kind = OpenLibraryAnswer::kRecord;
  std::array<std::string, kFieldCount>& v = answer.book.values;
  v[kAuthor] = AuthorNames(book);
  v[kTitle] = TidyValue(Text(book, "title"));
  v[kSubtitle] = TidyValue(Text(book, "subtitle"));
  v[kSubject] = TidyValue(FirstName(book, "subjects"));
  const std::string publisher = TidyValue(FirstName(book, "publishers"));
  const std::string place = TidyValue(FirstName(book, "publish_places"));
  // The comma appears only between two parts that are both there; either one alone stands without
  // it.
  v[kPublisher] = publisher.empty() ? place : place.empty() ? publisher : publisher + ", " + place;
  v[kYear] = Year(Text(book, "publish_date"));
  v[kPages] = Pages(book);
  if (v[kPages].size() > static_cast<size_t>(kFieldMaximum[kPages])) v[kPages].clear();
  return answer;
}

}  // namespace bukiva
