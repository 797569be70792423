/*
 * Each target hands one fuzz input to a decoder or reader and checks what comes back. A broken
 * expectation runs __builtin_trap, which stops the process so that the fuzzer keeps the input. The
 * CSV, JSON and BibTeX targets pass their rows through CheckRow, and the two lookup targets pass a
 * found record through CheckBook. Between runs only the scratch directory and the transliteration
 * table live on, so a failing input can be replayed alone.
 */
#include "tests/fuzz/fuzz_targets.hh"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

#include "files/card_record.hh"
#include "files/catalogue_files.hh"
#include "files/profile.hh"
#include "files/run_time_error.hh"
#include "text/import_value.hh"
#include "cli/bibtex_names.hh"
#include "cli/bibtex_reader.hh"
#include "cli/latex_text.hh"
#include "cli/table_reader.hh"
#include "lookup/book_fields.hh"
#include "lookup/marc_record.hh"
#include "lookup/record_mapping.hh"
#include "menus/help_file.hh"
#include "screen/key_decoder.hh"

namespace bukiva::fuzz {

// Short input is padded with zeros and long input is cut, so DecodeCard gets a whole slot whatever
// the size.
void CardSlot(const uint8_t* data, size_t size) {
  std::vector<uint8_t> slot(kSlotBytes, 0);
  std::copy_n(data, std::min<size_t>(size, kSlotBytes), slot.begin());
  const CardRecord card = DecodeCard(slot.data());
  for (int field = 0; field < kFieldCount; ++field) {
    if (static_cast<int>(card.fields[field].size()) > kFieldMaximum[field]) __builtin_trap();
    // FieldInSlot reads a single field straight from the slot and must agree with the full
    // decoding.
    if (FieldInSlot(slot.data(), field) != card.fields[field]) __builtin_trap();
  }
  // The 0xAA filling makes a byte that EncodeCard leaves unwritten differ from a zeroed slot. The
  // cards are compared, not the slots, since the input may hold bytes that decoding drops.
  std::vector<uint8_t> again(kSlotBytes, 0xAA);
  EncodeCard(card, again.data());
  if (DecodeCard(again.data()) != card) __builtin_trap();
}

void CountFile(const uint8_t* data, size_t size) {
  // The reader works on files: one directory per process, removed at its end.
  struct Scratch {
    // Stays empty when mkdtemp fails; the destructor and the target both test for that.
    std::filesystem::path dir;
    Scratch() {
      // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
      // pointer to a literal.
      char pattern[] = "/tmp/bukiva-fuzz-XXXXXX";
      if (mkdtemp(pattern) != nullptr) dir = pattern;
    }
    ~Scratch() {
      // With an error code remove_all reports a failed removal here; a filesystem_error thrown
      // from a destructor would end the process.
      std::error_code ignored;
      if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
  };
  static const Scratch scratch;
  if (scratch.dir.empty()) return;
  const std::string name = (scratch.dir / "F.BIB").string();
  const std::string count = CatalogueFiles::Of(name).count;
  // O_TRUNC drops the bytes of the run before, as all runs of a process share this path.
  const int fd = ::open(count.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return;
  // An empty input passes this test (0 written, 0 expected), so the empty count file is tried too.
  const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
  ::close(fd);
  if (!written) return;
  // RunTimeError is an accepted answer to a malformed count; any other exception escapes and
  // counts as a crash.
  try {
    ReadLastIndex(name);
  } catch (const RunTimeError&) {
  }
}

void Profile(const uint8_t* data, size_t size) {
  CatalogueSession session;
  ParseProfile(std::string(reinterpret_cast<const char*>(data), size), session);
  if (session.catalogue_name.size() > 20) __builtin_trap();
  // What is read must write back as a well-formed profile.
  CatalogueSession again;
  ParseProfile(FormatProfile(session), again);
  // The first session comes from arbitrary bytes, so the round trip is judged by the card number
  // it settled on.
  if (again.current_card != session.current_card) __builtin_trap();
}

void HelpFile(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // One-digit and two-digit topic numbers; each gets a fresh stream, because the read before may
  // have left its stream at the end.
  for (const auto& [major, minor] : {std::pair{0, 1}, std::pair{4, 10}, std::pair{9, 9}}) {
    std::istringstream file(text);
    const HelpTopic topic = ReadHelpTopic(file, major, minor);
    if (topic.body.size() > kHelpBodyLines) __builtin_trap();
  }
}

void KeyDecoderInput(const uint8_t* data, size_t size) {
  KeyDecoder decoder;
  // Byte 0xFF splits the input into feeds with an Esc timeout between them.
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (true) {
    const size_t cut = rest.find('\xFF');
    // Without a separator cut is npos and substr takes all the rest. For "a", 0xFF, "b" the
    // decoder gets "a", a timeout, "b" and the last timeout; 0xFF itself is never fed.
    decoder.Feed(rest.substr(0, cut));
    while (decoder.Next()) {
    }
    if (cut == std::string_view::npos) break;
    decoder.Timeout();
    while (decoder.Next()) {
    }
    rest.remove_prefix(cut + 1);
  }
  // Input that stops in the middle of a key sequence still meets a timeout.
  decoder.Timeout();
  while (decoder.Next()) {
  }
}

namespace {

// What the import does with every row: each value converted for a field of 50 characters.
void CheckRow(const cli::TableRow& row, int& last_line) {
  // Equal line numbers are allowed, falling ones are not. Callers start last_line at 0 for each
  // reading.
  if (row.line < last_line) __builtin_trap();
  last_line = row.line;
  for (const std::string& value : row.values) {
    if (ImportValue(StripSpreadsheetQuoting(value), 50).cp437.size() > 50) {
      __builtin_trap();
    }
  }
}

}  // namespace

void CsvReader(const uint8_t* data, size_t size) {
  const std::string_view text =
      cli::WithoutBom(std::string_view(reinterpret_cast<const char*>(data), size));
  int last_line = 0;
  const auto failure = cli::ReadCsv(text, cli::DetectDelimiter(text),
                                    [&](const cli::TableRow& row) { CheckRow(row, last_line); });
  if (failure && failure->line < 0) __builtin_trap();
  // The second reading starts again at the top; the last CSV line kept here would trap on its
  // first row.
  last_line = 0;
  cli::ReadTsv(text, [&](const cli::TableRow& row) { CheckRow(row, last_line); });
}

void JsonReader(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const bool lines : {false, true}) {
    int last_line = 0;
    cli::ReadJson(text, lines, [&](const cli::TableRow& row) { CheckRow(row, last_line); });
  }
}

void BibtexReader(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int last_line = 0;
  cli::ReadBibtex(text, [&](const cli::TableRow& row) { CheckRow(row, last_line); });
  // The decoders also meet values the reader would refuse (unbalanced braces, a lone \).
  if (cli::PlainFromLatex(text).size() > 4 * size + 16) __builtin_trap();
  cli::CardNamesFromBibtex(text);
}

namespace {

// A looked-up record becomes a card whose values fit their fields and hold no control codes.
void CheckBook(const BookFields& book) {
  // Built on the first record and shared by later runs.
  static const Transliteration latin;
  const LookedUpCard card = CardFromBook(book, "978-3-15-009900-1", latin);
  for (int field = 0; field < kFieldCount; ++field) {
    const std::string& value = card.card.fields[field];
    if (static_cast<int>(value.size()) > kFieldMaximum[field]) __builtin_trap();
    for (char c : value) {
      // Where char is signed, 0x84 would compare as -124 and trap without the cast.
      if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
    }
  }
}

}  // namespace

void MarcXmlReader(const uint8_t* data, size_t size) {
  const SruAnswer answer = ReadSruAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
  // An unreadable answer must carry a reason; only a found record goes on to become a card.
  if (answer.kind == SruAnswer::kUnreadable && answer.reason.empty()) __builtin_trap();
  if (answer.kind == SruAnswer::kRecord) CheckBook(BookFromMarc(answer.record, "9783150099001"));
}

void OpenLibraryReader(const uint8_t* data, size_t size) {
  const OpenLibraryAnswer answer = ReadOpenLibraryAnswer(
      std::string_view(reinterpret_cast<const char*>(data), size), "ISBN:9780140328721");
  if (answer.kind == OpenLibraryAnswer::kUnreadable && answer.reason.empty()) __builtin_trap();
  if (answer.kind == OpenLibraryAnswer::kRecord) CheckBook(answer.book);
}

}  // namespace bukiva::fuzz
