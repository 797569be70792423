/*
 * Runs HTTP transfers side by side on one libcurl multi handle and turns their endings into
 * results a caller can show. Start sets up an easy handle and files its Transfer in transfers_
 * under that handle. Step drives them all and looks up each finished handle there to get back the
 * id and the body. A Transfer owns its easy handle, which has to leave the multi handle before the
 * Transfer is destroyed.
 */
#include "lookup/http_fetcher.hh"

#include <curl/curl.h>

namespace bukiva {

struct HttpFetcher::Transfer {
  uint64_t id = 0;
  CURL* easy = nullptr;
  std::string body;
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }
};

namespace {

// libcurl takes a return value other than the byte count as a failure and ends the transfer with
// CURLE_WRITE_ERROR, which Step reports as kTooLarge. The test comes before the append, so the
// body never outgrows the limit; an answer of exactly 1048576 bytes is accepted.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t bytes = size * count;
  if (body->size() + bytes > kLargestAnswer) return 0;  // ends the transfer
  body->append(data, bytes);
  return bytes;
}

// libcurl's reasons, in the words of a German user.
std::string Reason(CURLcode code, long timeout_ms) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return "Rechner unbekannt";
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "Proxy unbekannt";
    case CURLE_COULDNT_CONNECT:
      return "Verbindung abgelehnt oder nicht möglich";
    case CURLE_OPERATION_TIMEDOUT:
      return "keine Antwort in " + std::to_string(timeout_ms / 1000) + " Sekunden";
    case CURLE_PEER_FAILED_VERIFICATION:
      return "Zertifikat nicht vertrauenswürdig";
    case CURLE_SSL_CONNECT_ERROR:
      return "TLS-Verbindung gescheitert";
    case CURLE_GOT_NOTHING:
      return "leere Antwort";
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
      return "Verbindung abgebrochen";
    case CURLE_TOO_MANY_REDIRECTS:
      return "zu viele Weiterleitungen";
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return "Adresse nicht verwendbar";
    default:
      return curl_easy_strerror(code);
  }
}

}  // namespace

HttpFetcher::HttpFetcher(int timeout_seconds) : timeout_ms_(timeout_seconds * 1000L) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
}

HttpFetcher::~HttpFetcher() {
  // The order matters: handles leave the multi handle first, then clear() runs the destructors
  // that clean them up, and the multi handle goes last.
  for (auto& [easy, transfer] : transfers_) curl_multi_remove_handle(multi_, easy);
  transfers_.clear();
  curl_multi_cleanup(multi_);
}

void HttpFetcher::Start(uint64_t id, const std::string& url) {
  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  CURL* easy = curl_easy_init();
  transfer->easy = easy;
  const bool https = url.rfind("https:", 0) == 0;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect never leaves an HTTPS source for plain HTTP.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout_ms_);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms_);
  // Refuses an answer whose announced length is already too large; Collect catches those that
  // announce none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kLargestAnswer));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "bukiva/1.0 (ISBN-Suche)");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
  // Points into the heap object, which stays where it is when the unique_ptr moves into the map
  // below.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->body);
  curl_multi_add_handle(multi_, easy);
  transfers_.emplace(easy, std::move(transfer));
}

std::vector<std::pair<uint64_t, HttpResult>> HttpFetcher::Step(int wait_ms) {
  std::vector<std::pair<uint64_t, HttpResult>> ended;
  int running = 0;
  curl_multi_perform(multi_, &running);
  // With wait_ms 0 the call does not block. Otherwise the poll returns early on network activity,
  // and the second perform acts on what arrived.
  if (running > 0 && wait_ms > 0) {
    curl_multi_poll(multi_, nullptr, 0, wait_ms, nullptr);
    curl_multi_perform(multi_, &running);
  }
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    // Copied now because libcurl's message is no longer valid once the handle has been removed.
    const CURLcode code = message->data.result;
    const auto found = transfers_.find(easy);
    curl_multi_remove_handle(multi_, easy);
    if (found == transfers_.end()) continue;
    Transfer& transfer = *found->second;
    HttpResult result;
    if (code == CURLE_OK) {
      // A completed exchange counts as an answer whatever its HTTP status, 404 included, so the
      // caller has to check status.
      result.kind = HttpResult::kAnswer;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
      result.body = std::move(transfer.body);
    } else if (code == CURLE_WRITE_ERROR || code == CURLE_FILESIZE_EXCEEDED) {
      result.kind = HttpResult::kTooLarge;
    } else {
      result.kind = HttpResult::kNoContact;
      result.reason = Reason(code, timeout_ms_);
    }
    ended.emplace_back(transfer.id, std::move(result));
    transfers_.erase(found);
  }
  return ended;
}

std::string HostOf(const std::string& url) {
  // A URL that cannot be parsed is returned whole. The port is added just when the URL spells it
  // out, as in "localhost:8080".
  std::string host = url;
  CURLU* parsed = curl_url();
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* name = nullptr;
    if (curl_url_get(parsed, CURLUPART_HOST, &name, 0) == CURLUE_OK) {
      host = name;
      curl_free(name);
      char* port = nullptr;
      if (curl_url_get(parsed, CURLUPART_PORT, &port, 0) == CURLUE_OK) {
        host += std::string(":") + port;
        curl_free(port);
      }
    }
  }
  curl_url_cleanup(parsed);
  return host;
}

}  // namespace bukiva
