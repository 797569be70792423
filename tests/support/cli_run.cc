/*
 * Runs the command line inside the test process and builds or reads the catalogues it works on.
 * RunCli puts temporary files in place of descriptors 0, 1 and 2, calls the command, puts the old
 * descriptors back and returns the status with the text caught. It also goes back to the directory
 * it started in, so relative names given to the catalogue helpers mean the same files before and
 * after a run.
 */
#include "tests/support/cli_run.hh"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "cli/command_line.hh"
#include "files/catalogue_files.hh"
#include "files/slot_reader.hh"
#include "text/cp437.hh"

namespace bukiva::test {

Result RunCli(std::vector<std::string> args, const std::string& input) {
  const std::filesystem::path here = std::filesystem::current_path();
  std::vector<char*> argv;
  std::string self = "bukiva";
  argv.push_back(self.data());
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // Text still buffered from before would otherwise be written after the switch and turn up in the
  // caught output.
  std::fflush(stdout);
  std::fflush(stderr);
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  FILE* in = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  const int saved_in = ::dup(0), saved_out = ::dup(1), saved_err = ::dup(2);
  ::dup2(::fileno(in), 0);
  ::dup2(::fileno(out), 1);
  ::dup2(::fileno(err), 2);
  Result result;
  // The closing null pointer is not counted: two arguments give four entries and an argc of 3.
  result.status = cli::RunCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
  // Must come before the descriptors are put back, or buffered output would miss the files.
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(saved_in, 0);
  ::dup2(saved_out, 1);
  ::dup2(saved_err, 2);
  ::close(saved_in), ::close(saved_out), ::close(saved_err);
  std::filesystem::current_path(here);
  const auto slurp = [](FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
  };
  result.out = slurp(out);
  result.err = slurp(err);
  std::fclose(in);
  return result;
}

void MakeCatalogue(const std::string& name, const std::vector<CardRecord>& cards,
                   const std::vector<int>& marked) {
  RecordFileWriter slots(name, kSlotBytes);
  RecordFileWriter marks(CompanionName(name, "MAR"), kMarkRecordBytes);
  for (size_t k = 0; k < cards.size(); ++k) {
    slots.AddCard(cards[k]);
    // The list holds card indexes from 0, so {0, 2} marks the first and the third card.
    marks.AddMark(std::find(marked.begin(), marked.end(), k) != marked.end() ? 1 : 0);
  }
  slots.Finish();
  marks.Finish();
  WriteLastIndex(name, static_cast<int32_t>(cards.size()) - 1);
}

CardRecord Card(const std::string& author, const std::string& title,
                std::initializer_list<std::pair<CardField, std::string>> more) {
  CardRecord card;
  card.fields[kAuthor] = Cp(author);
  card.fields[kTitle] = Cp(title);
  for (const auto& [field, text] : more) card.fields[field] = Cp(text);
  return card;
}

std::vector<CardRecord> ReadCards(const std::string& name) {
  std::vector<CardRecord> cards;
  const int32_t last = ReadLastIndex(name);
  // An empty catalogue has the last index -1, so the loop does not run and the result is empty.
  for (int32_t k = 0; k <= last; ++k) cards.push_back(ReadCard(name, k));
  return cards;
}

std::string FileBytes(const std::string& name) {
  FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return "<missing>";
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

}  // namespace bukiva::test
