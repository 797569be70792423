// The sub-commands of the command line. Each returns the exit status; a failure throws
// CliError with its message.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/catalogue_file_set.hh"
#include "files/file_replace.hh"

namespace bukiva::cli {

struct ExportOptions {
  std::string format = "csv";
  bool marked = false;
  std::string output = "-";
  char delimiter = ',';
  bool bom = false;
  std::string catalogue;
};
int RunExport(const ExportOptions& options);

// Where and how ISBNs are looked up: --source and --timeout, empty when not given (then the
// environment's settings hold).
struct LookupOptions {
  std::string sources;
  std::string timeout;
};

struct ImportOptions {
  std::string format;  // empty: by the input's extension, else csv
  bool dry_run = false;
  std::optional<char> delimiter;
  std::string encoding;  // empty: UTF-8, or Windows-1252 for a file that is not UTF-8
  std::string input;
  std::string catalogue;
  // -f isbn: one ISBN a line, each looked up; an ISBN already in the catalogue is imported
  // again only with duplicates.
  bool duplicates = false;
  LookupOptions lookup;
};
int RunImport(const ImportOptions& options);
int RunIsbnImport(const ImportOptions& options);

// isbn: the records found for the ISBNs, printed as cards; no catalogue is touched.
struct IsbnOptions {
  std::string format = "text";
  LookupOptions lookup;
  std::vector<std::string> isbns;
};
int RunIsbn(const IsbnOptions& options);

struct ListOptions {
  std::string format = "text";
  std::vector<std::string> sort;
  std::string search;
  std::string field;
  bool lent = false;
  bool borrowed = false;
  bool overdue = false;
  std::string overdue_date;  // empty: today
  char delimiter = ',';
  bool bom = false;
  std::string catalogue;
};
int RunList(const ListOptions& options);

int RunCheck(const std::string& catalogue);

// Output to standard output ("-") or a file of the user's, made before the program changes
// into a catalogue's directory. A file is written beside the old one and takes its place only
// at Commit: a failure leaves an existing file as it was.
class OutputFile {
 public:
  // Refuses a name that belongs to a catalogue (IsCatalogueFileName).
  explicit OutputFile(const std::string& name);
  int fd() const { return replacement_ ? replacement_->fd() : 1; }
  const std::string& shown_name() const { return shown_; }
  // Refuses an output that is one of the catalogue's files under another name (a link).
  // Called in the catalogue's directory, before anything is written.
  void RefuseCatalogueFiles(const std::string& card_file) const;
  // Puts the written file in place of the old one; without it nothing changes.
  void Commit();

 private:
  std::optional<FileReplacer> replacement_;  // none for standard output
  std::string shown_;
};

// The whole input (a file or "-" for standard input), and which file it was.
struct InputFile {
  std::string text;
  FileId id;
};
InputFile ReadInput(const std::string& name);

}  // namespace bukiva::cli
