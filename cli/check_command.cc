// check: the three files of a catalogue checked against each other, and the cards' contents.
#include <cstdio>
#include <string>
#include <unordered_map>

#include "files/card_record.hh"
#include "files/catalogue_files.hh"
#include "files/catalogue_lock.hh"
#include "cli/catalogue_access.hh"
#include "cli/cli_error.hh"
#include "cli/columns.hh"
#include "cli/commands.hh"
#include "cli/german_order.hh"
#include "lookup/isbn.hh"
#include "cli/output.hh"
#include "text/cp437.hh"
#include "text/shown_text.hh"
#include "text/text.hh"

namespace bukiva::cli {
namespace {

std::string QuotedCard(std::string_view cp437) { return Quoted(Utf8FromCp437(cp437)); }

}  // namespace

// Runs in two stages: the three files' sizes against the card count first, then one pass over the
// cards for lengths, ISBNs and duplicates. Findings never stop the run, so one call reports them
// all. The result is 0 without findings and kExitFindings with some.
int RunCheck(const std::string& catalogue) {
  const std::string card_file = EnterCatalogueDirectory(catalogue);
  // The lock comes before the scan, so the sizes and the cards are read under it. It is held until
  // the function returns, and the scan, declared later, is destroyed first.
  const CatalogueLock lock = LockCatalogue(card_file, catalogue, LockKind::Shared);
  CatalogueScan scan(card_file, catalogue, /*lenient=*/true);
  BlockOutput out(1, "Standardausgabe");
  int findings = 0;
  // Every finding goes through here, so the total told at the end and the exit status agree with
  // what was printed.
  const auto finding = [&](const std::string& text) {
    out.buffer() += text;
    out.buffer() += '\n';
    out.Ready();
    ++findings;
  };

  // Widened before adding 1, so that the largest 32-bit index cannot overflow. A last index of 41
  // gives 42 cards.
  const int64_t cards = static_cast<int64_t>(scan.last_index()) + 1;
  // Only too few slots are a finding: 120 counted cards with 118 slots are reported, 120 cards
  // with 125 slots are not.
  if (cards > 0 && scan.card_slots() < cards) {
    finding("Zähldatei nennt " + std::to_string(cards) + " Karten, die Kartendatei " +
            card_file + " fasst nur " + std::to_string(scan.card_slots()));
  }
  if (scan.card_bytes() % kSlotBytes != 0) {
    finding("Kartendatei " + card_file + ": Länge " + std::to_string(scan.card_bytes()) +
            " ist kein Vielfaches von " + std::to_string(kSlotBytes) + " Bytes");
  }
  if (cards > 0 && scan.mark_records() < 0) {
    finding("Markierungsdatei " + CatalogueFiles::Of(card_file).mark + " fehlt");
  } else if (scan.mark_records() < cards) {
    finding("Markierungsdatei hat " + std::to_string(scan.mark_records()) +
            " Einträge für " + std::to_string(cards) + " Karten");
  }

  // Both maps keep the first card seen with a key, because emplace leaves an existing entry alone.
  // If cards 3, 7 and 9 share an ISBN, 7 and 9 are both reported against 3.
  std::unordered_map<std::string, int32_t> by_isbn;
  std::unordered_map<std::string, int32_t> by_author_title;
  scan.ForEach([&](const CardView& card) {
    const std::string prefix = "Karte " + std::to_string(card.number);
    for (int field = 0; field < kFieldCount; ++field) {
      // The raw length byte at the start of the field is tested, since a value above the maximum
      // shows a damaged card.
      const int length = card.slot[kFieldOffset[field]];
      if (length > kFieldMaximum[field]) {
        finding(prefix + ", Feld " + std::string(FieldLabel(field)) + ": Längenbyte " +
                std::to_string(length) + " über dem Höchstwert " +
                std::to_string(kFieldMaximum[field]));
      }
    }
    const std::string_view isbn = FieldInSlot(card.slot, kIsbn);
    const IsbnCheck checked = CheckIsbn(isbn);
    if (checked.status == IsbnCheck::kWrongCheckDigit) {
      finding(prefix + ": ISBN " + QuotedCard(isbn) + " hat eine falsche Prüfziffer");
    } else if (checked.status == IsbnCheck::kMalformed) {
      finding(prefix + ": ISBN " + QuotedCard(isbn) + " ist keine ISBN-10 oder ISBN-13");
    } else if (checked.status == IsbnCheck::kValid) {
      // Keyed by the isbn13 of the check, not by the text on the card, so different spellings that
      // yield the same isbn13 count as duplicates.
      const auto [it, fresh] = by_isbn.emplace(checked.isbn13, card.number);
      if (!fresh) {
        finding(prefix + ": gleiche ISBN wie Karte " + std::to_string(it->second) + " (" +
                Utf8FromCp437(isbn) + ")");
      }
    }
    const std::string author = std::string(TrimBlanks(FieldInSlot(card.slot, kAuthor)));
    const std::string title = std::string(TrimBlanks(FieldInSlot(card.slot, kTitle)));
    // Cards with neither author nor title are left out; otherwise each of them would be a
    // duplicate of the first.
    if (!author.empty() || !title.empty()) {
      std::string key = SearchFold(author);
      // The separator keeps "ab" + "c" apart from "a" + "bc". SearchFold turns code 0 into 1, so
      // no field can contain it.
      key += '\0';
      key += SearchFold(title);
      const auto [it, fresh] = by_author_title.emplace(std::move(key), card.number);
      if (!fresh) {
        finding(prefix + ": gleicher Autor und Titel wie Karte " + std::to_string(it->second) +
                " (" + Utf8FromCp437(author) + ": " + Utf8FromCp437(title) + ")");
      }
    }
  });
  // Flushed before the summary goes to standard error, so that on a terminal the total follows the
  // findings.
  out.Flush();
  if (findings == 0) {
    Tell(catalogue + ": keine Befunde (" + std::to_string(cards) + " Karten)");
    return 0;
  }
  Tell(catalogue + ": " + std::to_string(findings) + " Befunde");
  return kExitFindings;
}

}  // namespace bukiva::cli
