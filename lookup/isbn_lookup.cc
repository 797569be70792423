/*
 * Takes ISBNs through an ordered list of sources with a limited number of requests open at each.
 * Add queues an item through Ask; Step sends what the limit allows, hands ended transfers to Take,
 * and sends again into the places that became free. Take finishes the item, queues it once more at
 * the same source, or moves it on through NextSource and Ask, which closes it when the sources run
 * out. An item has at most one request open, so its index serves as the request id and item.source
 * tells which source is answering.
 */
#include "lookup/isbn_lookup.hh"

#include "lookup/marc_record.hh"
#include "lookup/record_mapping.hh"

namespace bukiva {
namespace {

std::string WithoutTrailingSlash(std::string_view url) {
  while (!url.empty() && url.back() == '/') url.remove_suffix(1);
  return std::string(url);
}

// What a source's answer says, whichever its format.
struct SourceAnswer {
  enum Kind { kRecord, kNoRecord, kUnreadable } kind = kUnreadable;
  BookFields book;
  std::string reason;
};

SourceAnswer ReadAnswer(Source source, std::string_view body, std::string_view asked,
                        std::string_view isbn13) {
  SourceAnswer answer;
  if (source == Source::kDnb) {
    SruAnswer sru = ReadSruAnswer(body);
    // The cast relies on both enums listing record, no record and unreadable in the same order;
    // the one for Open Library below does too.
    answer.kind = static_cast<SourceAnswer::Kind>(sru.kind);
    answer.reason = std::move(sru.reason);
    if (sru.kind == SruAnswer::kRecord) answer.book = BookFromMarc(sru.record, isbn13);
    return answer;
  }
  // The key must be built from the same digits that RequestUrl put into bibkeys.
  OpenLibraryAnswer open = ReadOpenLibraryAnswer(body, "ISBN:" + std::string(asked));
  answer.kind = static_cast<SourceAnswer::Kind>(open.kind);
  answer.reason = std::move(open.reason);
  answer.book = std::move(open.book);
  return answer;
}

}  // namespace

std::string RequestUrl(Source source, std::string_view base_url, std::string_view isbn) {
  const std::string base = WithoutTrailingSlash(base_url);
  if (source == Source::kDnb) {
    // A configured address may already carry a query, which is then extended with '&' instead of
    // started with '?'.
    const char joint = base.find('?') == std::string::npos ? '?' : '&';
    return base + joint + "version=1.1&operation=searchRetrieve&query=isbn%3D" +
           std::string(isbn) + "&recordSchema=MARC21-xml&maximumRecords=1";
  }
  return base + "/api/books?bibkeys=ISBN:" + std::string(isbn) + "&format=json&jscmd=data";
}

IsbnLookup::IsbnLookup(const LookupSettings& settings)
    : fetcher_(std::make_unique<HttpFetcher>(settings.timeout_seconds)) {
  for (Source source : settings.sources) {
    SourceState state;
    state.source = source;
    state.base_url = source == Source::kDnb ? settings.dnb_url : settings.openlibrary_url;
    state.host = HostOf(state.base_url);
    sources_.push_back(std::move(state));
  }
}

IsbnLookup::~IsbnLookup() = default;

size_t IsbnLookup::Add(const IsbnCheck& isbn) {
  Item item;
  item.isbn = isbn;
  items_.push_back(std::move(item));
  // With no sources, or with all of them down, this finishes the item at once, so its outcome can
  // be settled before the first Step.
  Ask(items_.size() - 1);
  return items_.size() - 1;
}

bool IsbnLookup::Step(int wait_ms) {
  SendRequests();
  if (fetcher_->Running() > 0) {
    for (const auto& [id, result] : fetcher_->Step(wait_ms)) Take(static_cast<size_t>(id), result);
    SendRequests();
  }
  return finished_ < items_.size();
}

// Queues the item at its current source, passing over sources that could not be reached.
void IsbnLookup::Ask(size_t i) {
  Item& item = items_[i];
  while (item.source < sources_.size() && !sources_[item.source].down.empty()) {
    // Passing over a source counts as a failure, so an item that no other source has ends as
    // kFailed and not as kNotFound.
    Failed(item, sources_[item.source].down);
    ++item.source;
  }
  if (item.source == sources_.size()) {
    Finish(i, item.outcome.failure.empty() ? LookupOutcome::kNotFound : LookupOutcome::kFailed);
    return;
  }
  sources_[item.source].waiting.push_back(i);
}

void IsbnLookup::SendRequests() {
  for (size_t s = 0; s < sources_.size(); ++s) {
    SourceState& source = sources_[s];
    while (source.open < kRequestsPerSource && !source.waiting.empty()) {
      const size_t i = source.waiting.front();
      source.waiting.pop_front();
      if (!source.down.empty()) {
        // Ask moves the item to a later source, whose queue this loop has yet to visit, so it can
        // still be sent in the same call.
        Ask(i);  // passes this source over
        continue;
      }
      const Item& item = items_[i];
      const std::string& asked = item.as_isbn13 ? item.isbn.isbn13 : item.isbn.digits;
      fetcher_->Start(i, RequestUrl(source.source, source.base_url, asked));
      ++source.open;
    }
  }
}

void IsbnLookup::Take(size_t i, const HttpResult& result) {
  Item& item = items_[i];
  SourceState& source = sources_[item.source];
  // Frees the place before any branch below; a path that missed this would use up the source's
  // limit for good.
  --source.open;
  if (result.kind == HttpResult::kNoContact) {
    // One source that cannot be reached would make every further ISBN wait for its timeout.
    if (source.down.empty()) {
      source.down = "Keine Verbindung zu " + source.host + ": " + result.reason;
    }
    // Requests already open when the source went down also end here and report the first reason
    // kept in down.
    Failed(item, source.down);
    NextSource(i);
    return;
  }
  reached_ = true;
  if (result.kind == HttpResult::kTooLarge) {
    Failed(item, "Antwort von " + source.host + " größer als 1 MiB, abgelehnt");
    NextSource(i);
    return;
  }
  if (result.status != 200) {
    Failed(item, "Fehlerhafte Antwort von " + source.host + ": HTTP-Status " +
                     std::to_string(result.status));
    NextSource(i);
    return;
  }
  const std::string& asked = item.as_isbn13 ? item.isbn.isbn13 : item.isbn.digits;
  SourceAnswer answer = ReadAnswer(source.source, result.body, asked, item.isbn.isbn13);
  switch (answer.kind) {
    case SourceAnswer::kRecord:
      item.outcome.book = std::move(answer.book);
      item.outcome.source = source.source;
      Finish(i, LookupOutcome::kFound);
      return;
    case SourceAnswer::kNoRecord:
      // The flag limits this to one repeat per source; an ISBN-13 has no second form to ask for.
      // The item goes to the front of the queue, ahead of numbers not yet asked.
      if (!item.as_isbn13 && item.isbn.digits.size() == 10) {
        item.as_isbn13 = true;
        source.waiting.push_front(i);
        return;
      }
      NextSource(i);
      return;
    case SourceAnswer::kUnreadable:
      Failed(item, "Fehlerhafte Antwort von " + source.host + ": " + answer.reason);
      NextSource(i);
      return;
  }
}

// The first reason is the one reported.
void IsbnLookup::Failed(Item& item, const std::string& what) {
  if (item.outcome.failure.empty()) item.outcome.failure = what;
}

void IsbnLookup::NextSource(size_t i) {
  ++items_[i].source;
  items_[i].as_isbn13 = false;
  Ask(i);
}

void IsbnLookup::Finish(size_t i, LookupOutcome::Kind kind) {
  items_[i].outcome.kind = kind;
  // Step compares this count with the number of items, so each item must get here exactly once.
  ++finished_;
  if (kind == LookupOutcome::kFound) ++found_;
}

}  // namespace bukiva
