/*
 * Checks ISBNs, looks them up and reports the results on standard error. CheckedEntry makes an
 * entry that is either ready to look up or already skipped; LookUpEntries queues the ready ones in
 * one IsbnLookup, drives it in short steps and moves every entry to its final state. Entries are
 * settled strictly in input order, so a slow lookup holds back the reports behind it. The progress
 * line shares the terminal with the reports and is cleared before each of them.
 */
#include "cli/isbn_batch.hh"

#include <unistd.h>

#include <cstdio>

#include "cli/cli_error.hh"
#include "cli/columns.hh"
#include "lookup/isbn_lookup.hh"
#include "text/cp437.hh"
#include "text/shown_text.hh"

namespace bukiva::cli {
namespace {

// How long one wait for the network may last before the progress line is brought up to date.
constexpr int kProgressStepMs = 200;

// "ISBN 12 von 300, 11 gefunden", rewritten in place on a terminal; nothing on a pipe.
class ProgressLine {
 public:
  explicit ProgressLine(size_t total) : total_(total), shown_(::isatty(2) == 1) {}
  ~ProgressLine() { Clear(); }

  void Show(size_t done, int found) {
    if (!shown_) return;
    // The code after the text erases to the end of the line, which removes what is left of a
    // longer earlier one.
    std::fprintf(stderr, "\rISBN %zu von %zu, %d gefunden\033[K", done, total_, found);
    std::fflush(stderr);
    visible_ = true;
  }
  // Before a report line, so that it starts at the left edge.
  void Clear() {
    if (!visible_) return;
    std::fputs("\r\033[K", stderr);
    visible_ = false;
  }

 private:
  size_t total_;
  bool shown_;
  bool visible_ = false;
};

void ReportLine(const IsbnEntry& entry, const std::string& text) {
  TellLine(entry.where + ": " + text);
}

void ReportEntry(const IsbnEntry& entry) {
  switch (entry.state) {
    case IsbnEntry::kSkipped:
    case IsbnEntry::kFailed:
      ReportLine(entry, entry.note);
      return;
    case IsbnEntry::kNotFound:
      ReportLine(entry, "zu dieser ISBN wurde nichts gefunden");
      return;
    case IsbnEntry::kFound:
      // A found entry is reported only for values that had to change; without changes it prints
      // nothing. A value both transliterated and cut gets both reasons in one bracket, joined by a
      // comma.
      for (const FieldChange& change : entry.card.changes) {
        std::string what =
            Quoted(change.from) + " wird zu " + Quoted(Utf8FromCp437(change.to)) + " (";
        if (change.transliterated) what += "Zeichen ersetzt";
        if (change.transliterated && change.cut) what += ", ";
        if (change.cut) {
          what += "gekürzt auf " + std::to_string(kFieldMaximum[change.field]) + " Zeichen";
        }
        TellLine(entry.where + ", Feld " + std::string(FieldLabel(change.field)) + ": " + what + ")");
      }
      return;
    case IsbnEntry::kToLookUp:
      return;
  }
}

}  // namespace

LookupSettings LookupSettingsFor(const std::string& source_option,
                                 const std::string& timeout_option) {
  std::string error;
  LookupSettings settings = SettingsFromEnvironment(error);
  // A bad value in the environment ends the command even when an option would replace it.
  if (!error.empty()) throw CliError(error);
  if (!source_option.empty()) {
    const auto sources = ParseSources(source_option, error);
    if (!sources) throw CliError("--source: " + error);
    settings.sources = *sources;
  }
  if (!timeout_option.empty()) {
    const auto seconds = ParseTimeout(timeout_option, error);
    if (!seconds) throw CliError("--timeout: " + error);
    settings.timeout_seconds = *seconds;
  }
  // Tested after the options, so that --source can supply sources where the environment names
  // none.
  if (settings.sources.empty()) {
    throw CliError("ISBN-Suche abgeschaltet (BUKIVA_ISBN_SOURCES=none)");
  }
  return settings;
}

IsbnEntry CheckedEntry(std::string where, std::string given) {
  IsbnEntry entry;
  entry.where = std::move(where);
  entry.given = std::move(given);
  entry.isbn = CheckIsbn(entry.given);
  if (entry.isbn.status == IsbnCheck::kWrongCheckDigit) {
    entry.state = IsbnEntry::kSkipped;
    entry.note = "ISBN ungültig: Prüfziffer falsch; nicht nachgeschlagen";
  } else if (entry.isbn.status != IsbnCheck::kValid) {
    entry.state = IsbnEntry::kSkipped;
    entry.note = Quoted(entry.given) + " ist keine ISBN-10 oder ISBN-13; übergangen";
  }
  return entry;
}

BatchOutcome LookUpEntries(std::vector<IsbnEntry>& entries, const LookupSettings& settings) {
  BatchOutcome outcome;
  IsbnLookup lookup(settings);
  // The 0 of a skipped entry is never read, as settle asks for an outcome only in state kToLookUp.
  std::vector<size_t> outcome_of(entries.size(), 0);
  size_t skipped = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].state != IsbnEntry::kToLookUp) {
      ++skipped;
      continue;
    }
    outcome_of[i] = lookup.Add(entries[i].isbn);
    outcome.any_asked = true;
  }
  const Transliteration latin;
  ProgressLine progress(entries.size());
  size_t next_report = 0;
  // Each entry is settled (and reported) in order once its lookup has ended.
  const auto settle = [&](bool finished) {
    while (next_report < entries.size()) {
      IsbnEntry& entry = entries[next_report];
      if (entry.state == IsbnEntry::kToLookUp) {
        const LookupOutcome& looked = lookup.Outcome(outcome_of[next_report]);
        // The first entry still open stops the loop: if entry 2 is done before entry 1, its report
        // waits. In the last call, with finished set, an open outcome passes on and ends as
        // kNotFound, so no entry is left unreported.
        if (looked.kind == LookupOutcome::kOpen && !finished) break;
        if (looked.kind == LookupOutcome::kFound) {
          entry.state = IsbnEntry::kFound;
          entry.card = CardFromBook(looked.book, entry.given, latin);
        } else if (looked.kind == LookupOutcome::kFailed) {
          entry.state = IsbnEntry::kFailed;
          entry.note = looked.failure;
        } else {
          entry.state = IsbnEntry::kNotFound;
        }
      }
      if (entry.state == IsbnEntry::kFound) {
        ++outcome.found;
      } else {
        ++outcome.missing;
      }
      progress.Clear();
      ReportEntry(entry);
      ++next_report;
    }
    // Skipped entries count as done from the start: 3 skipped and 4 finished of 10 show as 7 of
    // 10.
    progress.Show(skipped + lookup.Finished(), static_cast<int>(lookup.Found()));
  };
  // Reports skipped entries at the head of the list and shows the progress line before the first
  // wait.
  settle(false);
  while (lookup.Step(kProgressStepMs)) settle(false);
  settle(true);
  progress.Clear();
  outcome.any_reached = lookup.AnySourceReached();
  return outcome;
}

}  // namespace bukiva::cli
