// The sub-commands of the command line. Each returns the exit status; a failure throws
// CliError with its message.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

struct ImportOptions {
  std::string format;  // empty: by the input's extension, else csv
  bool dry_run = false;
  std::optional<char> delimiter;
  std::string encoding;  // empty: UTF-8, or Windows-1252 for a file that is not UTF-8
  std::string input;
  std::string catalogue;
};
int RunImport(const ImportOptions& options);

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

// Output to standard output ("-") or a file of the user's, opened before the program changes
// into a catalogue's directory.
class OutputFile {
 public:
  explicit OutputFile(const std::string& name);
  ~OutputFile();
  int fd() const { return fd_; }
  const std::string& shown_name() const { return shown_; }
  // Refuses an output that is one of the catalogue's files, then empties the file. Called in
  // the catalogue's directory, before anything is written.
  void StartBeside(const std::string& card_file);
  // Closes and keeps the file; without it the destructor removes a file it created.
  void Commit();

 private:
  int fd_ = 1;
  std::string path_;  // absolute; empty for standard output or a file that existed before
  std::string shown_;
  bool committed_ = false;
};

// The whole input (a file or "-" for standard input).
std::string ReadInput(const std::string& name);

}  // namespace bukiva::cli
