// Looking up ISBNs at the sources of the settings, many at once: each ISBN goes to the sources
// in their order until one has a record (an ISBN-10 is asked for as given and then as its
// ISBN-13), with at most kRequestsPerSource requests open at one source. Driven in steps, so
// that the full-screen program can read the keyboard between them and give up with Esc.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "lookup/book_fields.hh"
#include "lookup/http_fetcher.hh"
#include "lookup/isbn.hh"
#include "lookup/lookup_settings.hh"

namespace bukiva {

inline constexpr int kRequestsPerSource = 4;

struct LookupOutcome {
  enum Kind { kOpen, kFound, kNotFound, kFailed } kind = kOpen;
  BookFields book;       // kFound
  Source source = {};    // kFound: where
  // kFailed: no source had a record and at least one could not be asked, in one German line
  // ("Keine Verbindung zu services.dnb.de: Rechner unbekannt").
  std::string failure;
};

class IsbnLookup {
 public:
  explicit IsbnLookup(const LookupSettings& settings);
  ~IsbnLookup();

  // isbn: a valid number (CheckIsbn). Returns the number of its outcome.
  size_t Add(const IsbnCheck& isbn);
  // Sends requests, reads the answers that have come, and waits at most wait_ms for the
  // network. True while a lookup is still open.
  bool Step(int wait_ms);

  const LookupOutcome& Outcome(size_t i) const { return items_[i].outcome; }
  size_t Finished() const { return finished_; }
  size_t Found() const { return found_; }
  // True once any source has answered at all (with whatever status).
  bool AnySourceReached() const { return reached_; }

 private:
  struct Item {
    IsbnCheck isbn;
    size_t source = 0;       // position in the settings' list
    bool as_isbn13 = false;  // the ISBN-10 was not found as given
    LookupOutcome outcome;
  };
  struct SourceState {
    Source source;
    std::string base_url;
    std::string host;
    std::deque<size_t> waiting;  // items to ask, oldest first
    int open = 0;
    std::string down;  // why the source could not be reached; no more requests after that
  };

  void Ask(size_t item);
  void SendRequests();
  void Take(size_t item, const HttpResult& result);
  void Failed(Item& item, const std::string& what);
  void Finish(size_t item, LookupOutcome::Kind kind);
  void NextSource(size_t item);

  std::vector<SourceState> sources_;
  std::vector<Item> items_;
  std::unique_ptr<HttpFetcher> fetcher_;
  size_t finished_ = 0;
  size_t found_ = 0;
  bool reached_ = false;
};

// The request of one source for one ISBN (digits as given or as ISBN-13).
std::string RequestUrl(Source source, std::string_view base_url, std::string_view isbn);

}  // namespace bukiva
