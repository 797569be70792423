// The search for a word that no card holds: every slot of the large catalogue is read and the
// searched fields tested, against `grep -F -c` of the word over the card file and a plain read
// of it in 1 MiB blocks.
#include <cstdio>
#include <stdexcept>

#include "bench/bench_sections.hh"
#include "bench/bench_support.hh"
#include "commands/search.hh"

namespace bukiva::bench {
namespace {

// The whole command as the user runs it: the word typed, the scan, the closing message.
void SearchAbsentWord(ScriptedApp& scripted, SearchKind kind) {
  scripted.terminal.Text(kAbsentWord).Key(13).Key(13);
  SearchCards(scripted.app, kind);
  if (!scripted.terminal.ScriptDone() || scripted.app.session.current_card != 0) {
    throw std::runtime_error("the search did not run through to its end");
  }
}

void Grep(const std::string& file) {
  // grep -c that finds nothing exits with 1.
  if (RunProgram({"grep", "-F", "-c", kAbsentWord, file}) != 1) {
    throw std::runtime_error("grep did not run as expected");
  }
}

}  // namespace

int BenchSearch(const BenchContext& context) {
  struct Kind {
    SearchKind kind;
    const char* name;
  };
  static constexpr Kind kKinds[] = {{SearchKind::kAuthor, "author"},
                                    {SearchKind::kTitle, "title+subtitle"},
                                    {SearchKind::kSubject, "subject"},
                                    {SearchKind::kIsbn, "ISBN"},
                                    {SearchKind::kBorrower, "borrower"}};
  ScriptedApp scripted(context.large);
  ReadInBlocks(context.large);  // the page cache warm for every contender alike
  const double grep = Median(context.runs, [&] { Grep(context.large); });
  const double read = Median(context.runs, [&] { ReadInBlocks(context.large); });
  int missed = 0;
  for (const Kind& kind : kKinds) {
    const double search = Median(context.runs, [&] { SearchAbsentWord(scripted, kind.kind); });
    const std::string operation = std::string("search absent word, ") + kind.name;
    missed += !Report(operation, search, "grep -F -c", grep, 0.5);
    missed += !Report(operation, search, "read 1 MiB blocks", read, 2.0);
  }
  return missed;
}

}  // namespace bukiva::bench

namespace bukiva::bench {

int RunSearchChild(const std::string& catalogue) {
  ScriptedApp scripted(catalogue);
  SearchAbsentWord(scripted, SearchKind::kAuthor);
  return 0;
}

}  // namespace bukiva::bench
