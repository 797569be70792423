// What every import does with its target before it reads a card: the catalogue entered and
// checked, the input refused when it is one of the catalogue's own files, and a card file made
// for a new catalogue so there is a file to lock.
#pragma once

#include <string>

#include "cli/commands.hh"

namespace bukiva::cli {

// Changes into the catalogue's directory and returns its card file; throws CliError when the
// target is no catalogue or the input is one of its files.
std::string EnterImportTarget(const InputFile& input, const std::string& shown_input,
                              const std::string& catalogue);

// The card file of a new catalogue, made at once (unless make is false: a dry run) and removed
// again by Forget when the import ends without writing a card.
class NewCardFile {
 public:
  NewCardFile(std::string card_file, bool make);
  bool created() const { return created_; }
  // Never throws: the failure that ends the import is the one reported.
  void Forget() noexcept;

 private:
  std::string card_file_;
  bool created_ = false;
};

}  // namespace bukiva::cli
