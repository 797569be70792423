// `import -f isbn` of 100 ISBNs against a local server that answers every request after 100 ms:
// the whole run against the same 100 requests made four at a time by the lookup's own HTTP
// layer (the floor set by the server's delay), and the program's own work per ISBN (its CPU
// time, start included, divided by the ISBNs).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_sections.hh"
#include "bench/bench_support.hh"
#include "lookup/http_fetcher.hh"
#include "lookup/isbn_lookup.hh"

namespace bukiva::bench {
namespace {

// The benchmark runs a small HTTP server inside its own process and points the program under test
// at it through environment variables. MakeIsbns feeds both contenders: as isbns.txt for the
// program, and as a vector for RequestsAlone. The server has to be listening before either starts,
// because its port is part of the base URL.
constexpr int kIsbns = 100;
constexpr int kAnswerDelayMs = 100;

// One record shaped like the national library's, the same for every ISBN.
constexpr std::string_view kRecord =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<searchRetrieveResponse xmlns="http://www.loc.gov/zing/srw/"><version>1.1</version>)"
    R"(<numberOfRecords>1</numberOfRecords><records><record><recordSchema>MARC21-xml</recordSchema>)"
    R"(<recordPacking>xml</recordPacking><recordData><record xmlns="http://www.loc.gov/MARC21/slim">)"
    R"(<leader>00000nam a22000001c 4500</leader>)"
    R"(<controlfield tag="008">130415s2013    gw |||||r|||| 00| 0 ger  </controlfield>)"
    R"(<datafield tag="020" ind1=" " ind2=" "><subfield code="c">kart. : EUR 7.80</subfield></datafield>)"
    R"(<datafield tag="100" ind1="1" ind2=" "><subfield code="a">Fontane, Theodor</subfield>)"
    R"(<subfield code="4">aut</subfield></datafield>)"
    R"(<datafield tag="245" ind1="1" ind2="0"><subfield code="a">Der Stechlin :</subfield>)"
    R"(<subfield code="b">Roman /</subfield></datafield>)"
    R"(<datafield tag="264" ind1=" " ind2="1"><subfield code="a">Stuttgart :</subfield>)"
    R"(<subfield code="b">Reclam,</subfield><subfield code="c">[2013]</subfield></datafield>)"
    R"(<datafield tag="300" ind1=" " ind2=" "><subfield code="a">479 Seiten</subfield></datafield>)"
    R"(<datafield tag="490" ind1="1" ind2=" "><subfield code="a">Reclams Universal-Bibliothek ;</subfield>)"
    R"(<subfield code="v">Nr. 9900</subfield></datafield>)"
    R"(</record></recordData></record></records></searchRetrieveResponse>)";

// Answers every request on 127.0.0.1 with kRecord after kAnswerDelayMs, one thread a
// connection, each connection closed after its answer.
class SlowServer {
 public:
  // The port stays zero in the bound address, so the kernel picks a free one and getsockname reads
  // it back. The accepting thread starts last because it uses the listener at once.
  SlowServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("no server socket");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  // The flag is set before the socket is shut down, so that when the blocked accept4 fails the
  // loop sees it and ends. The join must come before the members go, since destroying a joinable
  // std::thread terminates the process.
  ~SlowServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    acceptor_.join();
  }
  int port() const { return port_; }

 private:
  void Accept() {
    while (!stopping_) {
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      // A thread for each connection lets the delays overlap: four requests arriving together are
      // answered after about 100 ms, not 400. The thread captures only the descriptor and Answer
      // is static, so a detached thread never touches the server object.
      std::thread([connection] { Answer(connection); }).detach();
    }
  }
  static void Answer(int connection) {
    std::string request;
    char buffer[4096];
    // The request head may arrive in several pieces, so the blank line that ends it is searched
    // for in everything gathered so far. An end of input or an error ends the wait too, and the
    // answer is still attempted.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::read(connection, buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kAnswerDelayMs));
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " +
                               std::to_string(kRecord.size()) + "\r\nConnection: close\r\n\r\n" +
                               std::string(kRecord);
    size_t sent = 0;
    // A write may take only part of the answer; the loop goes on from the first unsent byte.
    while (sent < answer.size()) {
      const ssize_t n = ::write(connection, answer.data() + sent, answer.size() - sent);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    ::close(connection);
  }

  int listener_ = -1;
  int port_ = 0;
  // Written by the destructor's thread and read by the accepting thread, hence atomic.
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
};

// 978300000000x, 978300000001x, ... with their check digits.
std::vector<std::string> MakeIsbns() {
  std::vector<std::string> isbns;
  for (int i = 0; i < kIsbns; ++i) {
    char twelve[16];
    std::snprintf(twelve, sizeof twelve, "9783%08d", i);
    int sum = 0;
    // Weights alternate 1 and 3 from the left. For i = 0 the sum is 9 + 21 + 8 + 9 = 47, so the
    // check digit is 3; for i = 1 it is 50, where 10 - 0 gives 10 and the outer remainder turns
    // that into 0.
    for (int k = 0; k < 12; ++k) sum += (twelve[k] - '0') * (k % 2 == 0 ? 1 : 3);
    isbns.push_back(std::string(twelve) + static_cast<char>('0' + (10 - sum % 10) % 10));
  }
  return isbns;
}

// The same requests through the lookup's HTTP layer, kRequestsPerSource at a time, nothing read.
void RequestsAlone(const std::string& base, const std::vector<std::string>& isbns) {
  HttpFetcher fetcher(10);
  size_t next = 0;
  size_t done = 0;
  // Starting and finishing are counted apart: next is the index of the request to start and also
  // its id, done grows by what Step hands back. The loop therefore ends only when as many results
  // have come back as there are ISBNs.
  while (done < isbns.size()) {
    while (next < isbns.size() && fetcher.Running() < static_cast<size_t>(kRequestsPerSource)) {
      fetcher.Start(next, RequestUrl(Source::kDnb, base, isbns[next]));
      ++next;
    }
    done += fetcher.Step(50).size();
  }
}

}  // namespace

// Returns how many of its three report lines missed their limit, from 0 to 3.
int BenchIsbn(const BenchContext& context) {
  SlowServer server;
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port()) + "/sru";
  const std::vector<std::string> isbns = MakeIsbns();
  {
    // The inner block closes the stream, so the list is completely written before the program
    // reads it.
    std::ofstream list("isbns.txt");
    for (const std::string& isbn : isbns) list << isbn << "\n";
  }
  ::setenv("BUKIVA_DNB_URL", base.c_str(), 1);
  ::setenv("BUKIVA_ISBN_SOURCES", "dnb", 1);
  ::setenv("no_proxy", "*", 1);
  // 100 requests, four at a time, make 25 rounds of 100 ms. A third of the usual runs keeps the
  // section short, and the maximum keeps at least one run when context.runs is below 3.
  const int runs = std::max(1, context.runs / 3);  // each run waits 2.5 s for the server
  double cpu_ms = 0;
  const double import_ms = Median(runs, [&] {
    rusage usage{};
    // The shell is there only for the redirection. exec replaces it with the program, passed as
    // $0, so exit status and resource use are those of the program's process.
    const int status = RunProgram(
        {"sh", "-c", "exec \"$0\" import -f isbn --dry-run isbns.txt ISBN 2>/dev/null",
         context.bukiva}, {}, &usage);
    if (status != 0) throw std::runtime_error("import -f isbn failed: " + std::to_string(status));
    // User and system time in milliseconds, overwritten by each run, so the last run's value is
    // reported. 45,000 microseconds in all would be 45 ms, or 0.45 ms per ISBN.
    cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  });
  const double floor_ms = Median(runs, [&] { RequestsAlone(base, isbns); });
  int missed = 0;
  // With a floor of 2,500 ms the ratio 1.4 allows 3,500 ms, the same bound as the absolute limit
  // on the next line.
  missed += !Report("import -f isbn, 100 ISBNs, answers 100 ms", import_ms,
                    "the 100 requests alone, 4 at a time", floor_ms, 1.4);
  missed += !ReportQuantity("import -f isbn: wall time", import_ms, "ms", 3500);
  missed += !ReportQuantity("import -f isbn: own work per ISBN", cpu_ms / kIsbns, "ms", 1.0);
  ::unsetenv("BUKIVA_DNB_URL");
  ::unsetenv("BUKIVA_ISBN_SOURCES");
  return missed;
}

}  // namespace bukiva::bench
