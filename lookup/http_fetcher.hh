// HTTP GET requests over libcurl's multi interface: many at once, each with its own timeout,
// moved on in steps so that the caller can read the keyboard in between and give up at any
// moment. HTTPS certificates are checked, the proxy variables (https_proxy, no_proxy ...) are
// honoured, and an answer larger than kLargestAnswer is refused while it arrives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bukiva {

inline constexpr size_t kLargestAnswer = 1 << 20;

struct HttpResult {
  enum Kind {
    kAnswer,      // the server answered: status and body
    kNoContact,   // no connection, no answer in time, certificate refused ...
    kTooLarge,    // the answer outgrew kLargestAnswer and was cut off
  } kind = kNoContact;
  long status = 0;
  std::string body;
  std::string reason;  // kNoContact: why, in German
};

class HttpFetcher {
 public:
  explicit HttpFetcher(int timeout_seconds);
  ~HttpFetcher();
  HttpFetcher(const HttpFetcher&) = delete;
  HttpFetcher& operator=(const HttpFetcher&) = delete;

  // Starts a GET of url; its result comes back from Step under the id.
  void Start(uint64_t id, const std::string& url);
  // Moves every transfer on, waiting at most wait_ms for the network, and returns the ones
  // that have ended.
  std::vector<std::pair<uint64_t, HttpResult>> Step(int wait_ms);
  size_t Running() const { return transfers_.size(); }

 private:
  struct Transfer;
  void* multi_;  // CURLM*
  long timeout_ms_;
  std::map<void*, std::unique_ptr<Transfer>> transfers_;  // by CURL* handle
};

// "host" or "host:port" of a URL, as messages name the computer.
std::string HostOf(const std::string& url);

}  // namespace bukiva
