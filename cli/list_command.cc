// list: cards chosen by search or loan state, sorted in German dictionary order.
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <memory>
#include <string_view>

#include "files/card_record.hh"
#include "files/catalogue_lock.hh"
#include "cli/catalogue_access.hh"
#include "cli/cli_error.hh"
#include "cli/columns.hh"
#include "cli/commands.hh"
#include "cli/dates.hh"
#include "cli/german_order.hh"
#include "text/import_value.hh"
#include "cli/output.hh"
#include "cli/table_writer.hh"
#include "text/cp437.hh"
#include "text/shown_text.hh"

namespace bukiva::cli {
namespace {

// Picks cards in one scan of the catalogue and prints them in the chosen format. Options are
// checked and field names resolved before the catalogue is opened under a shared lock. Without
// sort fields a matching card is written as soon as it is scanned; with them its rendered row goes
// into SortedRows together with its sort key, and the rows are printed after the scan. Overdue
// cards with an unreadable return date are collected apart and reported after the rows. The exit
// status is 0 if a card matched and kExitFindings if none did.
bool SortsByValue(int field) {
  return field == kVolume || field == kYear || field == kEdition || field == kPages;
}

// Sort keys and rendered rows of the chosen cards, packed into large chunks: a sort over
// 200,001 cards holds only what it must print.
class SortedRows {
 public:
  // Copies key and row side by side into the current chunk, so the caller may reuse both buffers.
  // Entries point into the chunk memory, which stays put when chunks_ grows, since that moves just
  // the owning pointers.
  void Add(std::string_view key, std::string_view row) {
    const size_t size = key.size() + row.size();
    // A pair is not split over two chunks; what is left of the old one stays unused. A pair larger
    // than kChunk gets a chunk of its own, and used_ is then beyond kChunk, so the next pair opens
    // a new one.
    if (chunks_.empty() || used_ + size > kChunk) {
      chunks_.push_back(Chunk(std::max(kChunk, size)));
      used_ = 0;
    }
    char* at = chunks_.back().get() + used_;
    std::copy(key.begin(), key.end(), at);
    std::copy(row.begin(), row.end(), at + key.size());
    used_ += size;
    // The first 16 key bytes as two numbers decide most comparisons without a memcmp. A key
    // is never a prefix of another followed by zeros (every segment ends in its only 0), so
    // the zero padding of short keys cannot make two keys equal.
    uint64_t prefix[2] = {0, 0};
    // The first byte ends in the highest bits, so comparing the numbers compares the bytes in
    // order: the key AB gives 0x4142000000000000 and 0. The cast to uint8_t keeps bytes from 0x80
    // up from being sign-extended over the bytes before them.
    for (size_t i = 0; i < kPrefixBytes; ++i) {
      prefix[i / 8] = prefix[i / 8] << 8 | (i < key.size() ? static_cast<uint8_t>(key[i]) : 0);
    }
    entries_.push_back({prefix[0], prefix[1], at, static_cast<uint32_t>(key.size()),
                        static_cast<uint32_t>(row.size())});
  }

  // Equal keys keep the catalogue's order.
  void Sort() {
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      if (a.high != b.high) return a.high < b.high;
      if (a.low != b.low) return a.low < b.low;
      // Reached when the first 16 bytes are equal. Keys that fit into the prefix give an empty
      // rest, and string_view compares bytes as unsigned, which matches the order of the numbers
      // above.
      const auto rest = [](const Entry& e) {
        return e.key > kPrefixBytes ? std::string_view(e.data + kPrefixBytes, e.key - kPrefixBytes)
                                    : std::string_view();
      };
      return rest(a) < rest(b);
    });
  }

  // Visits the rows without their keys, in the order of Add until Sort is called. The views point
  // into the chunks and live as long as this object.
  template <typename F>
  void ForEach(F visit) const {
    for (const Entry& e : entries_) visit(std::string_view(e.data + e.key, e.row));
  }
  size_t size() const { return entries_.size(); }

 private:
  static constexpr uint32_t kPrefixBytes = 16;
  struct Entry {
    uint64_t high;
    uint64_t low;
    // Start of the key bytes, with the row directly behind them; not owned. key and row below are
    // lengths in bytes.
    const char* data;
    uint32_t key;
    uint32_t row;
  };
  static constexpr size_t kChunk = 8 << 20;
  // Memory from aligned_alloc has to go back through free, not delete.
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  // Not zeroed (every byte handed out is written first), and in huge pages where the system
  // offers them: first touches of small pages cost more than the sort itself.
  static std::unique_ptr<char, Free> Chunk(size_t size) {
    constexpr size_t kHugePage = 2 << 20;
    // Rounded up because aligned_alloc wants a multiple of the alignment: 9 MiB becomes 10 MiB.
    // The madvise below is a mere hint, so its result is ignored and a refusal leaves ordinary
    // pages.
    size = (size + kHugePage - 1) / kHugePage * kHugePage;
    char* memory = static_cast<char*>(std::aligned_alloc(kHugePage, size));
    if (memory == nullptr) throw std::bad_alloc();
    ::madvise(memory, size, MADV_HUGEPAGE);
    return std::unique_ptr<char, Free>(memory);
  }
  std::vector<std::unique_ptr<char, Free>> chunks_;
  // Bytes taken in the last chunk; earlier chunks are not filled further.
  size_t used_ = 0;
  std::vector<Entry> entries_;
};

// An argument may hold several names separated by commas. Order and duplicates are kept, since the
// order decides which sort field counts first; empty names are skipped.
std::vector<int> ParseFieldList(const std::vector<std::string>& names) {
  std::vector<int> fields;
  for (const std::string& list : names) {
    size_t start = 0;
    // For "x,y" start takes the values 0, 2 and 4, and 4 ends the loop. With <= a trailing comma
    // gives one more, empty name, which is skipped.
    while (start <= list.size()) {
      size_t comma = list.find(',', start);
      if (comma == std::string::npos) comma = list.size();
      const std::string name = list.substr(start, comma - start);
      start = comma + 1;
      if (name.empty()) continue;
      const int field = FieldByName(name);
      if (field < 0) throw CliError("Unbekanntes Feld " + Quoted(name));
      fields.push_back(field);
    }
  }
  return fields;
}

}  // namespace

int RunList(const ListOptions& options) {
  const std::optional<Format> format = FormatByName(options.format);
  if (!format || *format == Format::kBibtex || *format == Format::kHtml) {
    throw CliError("Unbekanntes Format " + Quoted(options.format) +
                   " (text, csv, tsv, json oder jsonl)");
  }
  if (options.lent + options.borrowed + options.overdue > 1) {
    throw CliError("--lent, --borrowed und --overdue schließen einander aus");
  }
  const std::vector<int> sort_fields = ParseFieldList(options.sort);
  int search_field = -1;
  if (!options.field.empty()) {
    search_field = FieldByName(options.field);
    if (search_field < 0) throw CliError("Unbekanntes Feld " + Quoted(options.field));
  }
  // The needle is folded like the field texts it is compared with. An empty needle switches the
  // text search off, even if a field was named.
  const std::string needle = SearchFold(ImportValue(options.search, 0).cp437);
  const int today = Today();
  // Dates are whole numbers compared by size. Dividing by 10000 cuts off the last four digits, so
  // 20240315 passes 2024 to ParseDate.
  int due_before = today;
  if (options.overdue && !options.overdue_date.empty()) {
    const auto date = ParseDate(options.overdue_date, today / 10000);
    if (!date) {
      throw CliError("Datum " + Quoted(options.overdue_date) +
                     " nicht lesbar (T.M.JJJJ, T.M.JJ oder JJJJ-MM-TT)");
    }
    due_before = *date;
  }

  WriterOptions writer_options;
  writer_options.delimiter = options.delimiter;
  writer_options.bom = options.bom;
  writer_options.text_width = TerminalWidth();
  // A reference into writer_options: the field list must be complete before MakeWriter gets the
  // options.
  std::vector<int>& shown = writer_options.text_fields;
  shown = {kAuthor, kTitle};
  if (options.lent) shown.insert(shown.end(), {kLentTo, kLentOn, kReturnDate});
  else if (options.borrowed) shown.insert(shown.end(), {kBorrowedFrom, kReturnDate});
  else if (options.overdue) shown.insert(shown.end(), {kLentTo, kBorrowedFrom, kReturnDate});
  else shown.insert(shown.end(), {kYear, kLocation});
  std::vector<int> extra = sort_fields;
  if (search_field >= 0) extra.push_back(search_field);
  // Fields used for sorting or searching are shown too, but once: sorting the plain list by kYear
  // adds no column, as it is there already.
  for (int field : extra) {
    if (std::find(shown.begin(), shown.end(), field) == shown.end()) shown.push_back(field);
  }

  const std::string card_file = EnterCatalogueDirectory(options.catalogue);
  // Taken before the scan opens the card file, and as an earlier local destroyed after it.
  const CatalogueLock lock = LockCatalogue(card_file, options.catalogue, LockKind::Shared);
  CatalogueScan scan(card_file, options.catalogue);
  const auto writer = MakeWriter(*format, writer_options);
  BlockOutput out(1, "Standardausgabe");
  const bool text = *format == Format::kText;

  SortedRows sorted;
  std::string key, row;
  std::vector<std::string> unreadable_rows;  // overdue: dates that cannot be read
  size_t matched = 0;
  // The loan filters and the text search must all hold; a field counts as set when it is not
  // empty.
  const auto matches = [&](const CardView& card) {
    if (options.lent && FieldInSlot(card.slot, kLentTo).empty()) return false;
    if (options.borrowed && FieldInSlot(card.slot, kBorrowedFrom).empty()) return false;
    if (!needle.empty()) {
      bool found = false;
      for (int field = 0; field < kFieldCount && !found; ++field) {
        if (search_field >= 0 && field != search_field) continue;
        found = SearchFold(FieldInSlot(card.slot, field)).find(needle) != std::string::npos;
      }
      if (!found) return false;
    }
    return true;
  };

  scan.ForEach([&](const CardView& card) {
    if (!matches(card)) return;
    if (options.overdue) {
      if (FieldInSlot(card.slot, kLentTo).empty() && FieldInSlot(card.slot, kBorrowedFrom).empty()) {
        return;
      }
      const std::string_view due = FieldInSlot(card.slot, kReturnDate);
      // An empty or blank date means no due date, so the card is passed over silently and not
      // reported as unreadable.
      if (due.find_first_not_of(' ') == std::string_view::npos) return;
      const auto date = ParseDate(due, today / 10000);
      if (!date) {
        // Text output keeps the whole row for a second table; the other formats keep a message for
        // Tell, so that their document holds matching cards and nothing else. These cards are not
        // counted in matched.
        row.clear();
        if (text) {
          writer->Row(row, card);
        } else {
          row = "Karte " + std::to_string(card.number) + ": Rückgabetermin " +
                Quoted(Utf8FromCp437(due)) + " nicht lesbar";
        }
        unreadable_rows.push_back(row);
        return;
      }
      if (*date >= due_before) return;
    }
    if (sort_fields.empty()) {
      // Begin waits for the first match, so text output without a match prints no header. matched
      // still counts the cards before this one, as it is raised last.
      if (matched == 0) writer->Begin(out.buffer());
      if (matched > 0) out.buffer() += writer->Separator();
      writer->Row(out.buffer(), card);
      out.Ready();
    } else {
      key.clear();
      for (int field : sort_fields) {
        if (SortsByValue(field)) {
          AppendNumberSortKey(key, FieldInSlot(card.slot, field));
        } else {
          AppendSortKey(key, FieldInSlot(card.slot, field));
        }
        // Without the 0 the segments ab, c and a, bc would both give the key abc. It also puts ab
        // before abc.
        key += '\0';
      }
      row.clear();
      writer->Row(row, card);
      sorted.Add(key, row);
    }
    ++matched;
  });

  if (!sort_fields.empty()) {
    sorted.Sort();
    bool first = true;
    if (matched > 0) writer->Begin(out.buffer());
    sorted.ForEach([&](std::string_view line) {
      if (!first) out.buffer() += writer->Separator();
      first = false;
      out.buffer() += line;
      out.Ready();
    });
  }
  // Machine formats always give a well-formed document, also when empty.
  if (matched == 0 && !text) writer->Begin(out.buffer());
  // An empty machine document gets Begin above and End here; empty text output gets neither.
  if (matched > 0 || !text) writer->End(out.buffer(), matched > 0);
  if (!unreadable_rows.empty()) {
    if (text) {
      if (matched > 0) out.buffer() += '\n';
      out.buffer() += "Rückgabetermin nicht lesbar:\n";
      writer->Begin(out.buffer());
      for (const std::string& line : unreadable_rows) out.buffer() += line;
    } else {
      // The document goes out before the messages.
      out.Flush();
      for (const std::string& line : unreadable_rows) Tell(line);
    }
  }
  out.Flush();
  // Cards whose date cannot be read are reported, but none of them matched.
  if (matched == 0) {
    Tell(unreadable_rows.empty() ? std::string("keine passende Karte")
                                 : "keine passende Karte; " +
                                       std::to_string(unreadable_rows.size()) +
                                       " Rückgabetermine nicht lesbar");
    return kExitFindings;
  }
  return 0;
}

}  // namespace bukiva::cli
