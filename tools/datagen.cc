// Builds the code page 437 data files that ship with the program from readable UTF-8 sources:
//   bukiva_datagen <data dir> <out dir>
// sample_books.tsv -> BUKIVA.BIB, BUKIVA.TAG, BUKIVA.MAR and a BUKIVA.PRO naming that catalogue;
// help.txt, when present, -> BUKIVA.HLP.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/card_record.hh"
#include "files/catalogue_files.hh"
#include "files/posix_file.hh"
#include "files/profile.hh"
#include "files/run_time_error.hh"
#include "files/slot_reader.hh"
#include "text/cp437.hh"

namespace bukiva {
namespace {

// The order matters: a column's position is also its index into the card's fields and into
// kFieldMaximum, and the mark must come last. ReadBooks holds the header of the table against this
// list.
constexpr const char* kColumns[] = {
    "author",      "title",   "subtitle", "series",  "subject", "publisher", "volume",
    "isbn",        "year",    "edition",  "pages",   "price",   "location",  "borrowed_from",
    "return_date", "lent_to", "lent_on",  "remark1", "remark2", "marked"};
// The card's fields plus the mark, which is no field of the card and goes into a file of its own.
constexpr int kColumnCount = kFieldCount + 1;

struct SampleBook {
  CardRecord card;
  bool marked = false;
};

// where is a path, or path:line for a fault in a source line; main prints the joined message and
// returns 1.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, '\t')) cells.push_back(cell);
  // getline reports no empty cell after a final tab: "a\t" would give one cell instead of two, and
  // a row whose last column is empty would seem a column short.
  if (!line.empty() && line.back() == '\t') cells.emplace_back();
  return cells;
}

// A text that survives the trip to code page 437 unchanged, or a loud failure.
std::string ToCp437(const std::string& utf8, const std::string& where) {
  std::string cp = Cp437FromUtf8(utf8);
  // Cp437FromUtf8 drops what it cannot convert without a sign, so only the way back shows a loss:
  // "5 €" becomes "5 ", which differs from its source.
  if (Utf8FromCp437(cp) != utf8) Fail(where, "characters without a code page 437 code: " + utf8);
  return cp;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "cannot open");
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Sources with CR LF line ends read the same as those with LF; a CR left in place would become
    // part of the last cell.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<SampleBook> ReadBooks(const std::string& path) {
  const std::vector<std::string> lines = ReadLines(path);
  if (lines.empty()) Fail(path, "empty");
  const std::vector<std::string> header = SplitTabs(lines[0]);
  // The count is checked first, since the loop below indexes header by column.
  if (header.size() != kColumnCount) Fail(path + ":1", "expected 20 columns in the header");
  for (int c = 0; c < kColumnCount; ++c) {
    if (header[c] != kColumns[c])
      Fail(path + ":1", "column " + std::to_string(c + 1) + " must be \"" + kColumns[c] + "\"");
  }
  std::vector<SampleBook> books;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const std::string where = path + ":" + std::to_string(i + 1);
    const std::vector<std::string> cells = SplitTabs(lines[i]);
    if (cells.size() != kColumnCount) {
      Fail(where, "expected 20 columns, found " + std::to_string(cells.size()));
    }
    SampleBook book;
    for (int f = 0; f < kFieldCount; ++f) {
      std::string text = ToCp437(cells[f], where);
      // Measured after the conversion, when a character is one byte: "ü" counts once here, though
      // it takes two bytes in the UTF-8 source.
      if (static_cast<int>(text.size()) > kFieldMaximum[f]) {
        Fail(where, std::string(kColumns[f]) + " longer than " + std::to_string(kFieldMaximum[f]) +
                        " characters: " + cells[f]);
      }
      book.card.fields[f] = std::move(text);
    }
    const std::string& marked = cells[kFieldCount];
    if (marked != "0" && marked != "1") Fail(where, "marked must be 0 or 1");
    book.marked = marked == "1";
    books.push_back(std::move(book));
  }
  return books;
}

void WriteTextFile(const std::string& path, const std::string& bytes) {
  PosixFile file = PosixFile::Create(path);
  file.WriteAll(bytes.data(), bytes.size(), 0);
  file.Close();
}

// Cards and marks are written in step, one of each per book, so record n of the mark file belongs
// to card n. Adding to one without the other would shift the marks that follow.
void WriteSampleCatalogue(const std::vector<SampleBook>& books, const std::string& out_dir) {
  const std::string catalogue = out_dir + "/BUKIVA.BIB";
  RecordFileWriter cards(catalogue, kSlotBytes);
  RecordFileWriter marks(CatalogueFiles::Of(catalogue).mark, kMarkRecordBytes);
  for (const SampleBook& book : books) {
    cards.AddCard(book.card);
    marks.AddMark(book.marked ? 1 : 0);
  }
  cards.Finish();
  marks.Finish();
  // Cards count from 0, so three books store 2 and an empty table stores -1.
  WriteLastIndex(catalogue, static_cast<int32_t>(books.size()) - 1);

  CatalogueSession session;
  // The bare name, without out_dir, so the session does not carry the directory the files were
  // built in.
  session.catalogue_name = "BUKIVA.BIB";
  session.current_card = 0;
  session.colours = ColourSettings::Defaults(false);
  WriteTextFile(out_dir + "/" + kProfileName, FormatProfile(session));
}

// The help file: the same lines in code page 437, each ended by CR LF.
void WriteHelpFile(const std::string& source, const std::string& out_dir) {
  // The whole text is gathered before the file is created, so a line that cannot be converted
  // leaves no half-written help file.
  std::string bytes;
  const std::vector<std::string> lines = ReadLines(source);
  for (size_t i = 0; i < lines.size(); ++i) {
    bytes += ToCp437(lines[i], source + ":" + std::to_string(i + 1));
    bytes += "\r\n";
  }
  WriteTextFile(out_dir + "/BUKIVA.HLP", bytes);
}

// True for a directory as well; if stat fails for whatever reason the answer is false, and main
// then leaves out the help file without a message.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace
}  // namespace bukiva

int main(int argc, char** argv) {
  using namespace bukiva;
  if (argc != 3) {
    std::cerr << "usage: bukiva_datagen <data dir> <out dir>\n";
    // 2 marks a wrong call, 1 a failure while building.
    return 2;
  }
  const std::string data_dir = argv[1];
  const std::string out_dir = argv[2];
  try {
    // The table is read and checked to its end before the first output file is created, so a bad
    // row leaves out_dir as it was. The help text is converted only after the catalogue is
    // written; a failure there leaves the new catalogue in place.
    const std::vector<SampleBook> books = ReadBooks(data_dir + "/sample_books.tsv");
    WriteSampleCatalogue(books, out_dir);
    if (Exists(data_dir + "/help.txt")) WriteHelpFile(data_dir + "/help.txt", out_dir);
  } catch (const RunTimeError& e) {
    std::cerr << "bukiva_datagen: " << e.what() << " (error " << e.code << ")\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "bukiva_datagen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
