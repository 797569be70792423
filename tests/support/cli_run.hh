// Running the sub-commands in-process on catalogues in a temporary directory.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "files/card_record.hh"

namespace bukiva::test {

struct Result {
  int status;
  std::string out;
  std::string err;
};

// Runs `bukiva args...` with standard input from `input` and standard output and error caught
// in files; the current directory is restored, as the command changes into the catalogue's.
Result RunCli(std::vector<std::string> args, const std::string& input = {});

// The three files of a catalogue with these cards, the ones listed marked.
void MakeCatalogue(const std::string& name, const std::vector<CardRecord>& cards,
                   const std::vector<int>& marked = {});

// A card with author, title and more fields, given in UTF-8.
CardRecord Card(const std::string& author, const std::string& title,
                std::initializer_list<std::pair<CardField, std::string>> more = {});

std::vector<CardRecord> ReadCards(const std::string& name);

// A file's bytes; "<missing>" when there is none.
std::string FileBytes(const std::string& name);

}  // namespace bukiva::test
