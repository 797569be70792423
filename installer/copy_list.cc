/*
 * Supplies the ordered list of delivered files, looks names up in a directory without regard to
 * letter case, and builds the text that shows each copy. CopyLine yields display text only, which
 * PlaceCopyLine shortens and centres.
 */
#include "installer/copy_list.hh"

#include <dirent.h>

#include <cctype>
#include <memory>

namespace bukiva {

namespace {

// Inside the frame: columns 2 to 79, keeping one blank either side for the centring.
constexpr size_t kLongestLine = 76;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast matters for bytes above 127: tolower is undefined for negative values other than
    // EOF.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

const std::vector<DeliveredFile>& CopyList() {
  static const std::vector<DeliveredFile> list = {
      {"BLICK.COM", "blick.com"},       {"FIBEL.BAT", "fibel"},
      {"ANGEBOT.TXT", "angebot.txt"},   {"HINWEISE.TXT", "hinweise.txt"},
      {"BUKIVA.BIB", "bukiva.bib"},     {"BUKIVA.DOC", "bukiva.doc"},
      {"BUKIVA.EXE", "bukiva"},         {"BUKIVA.HLP", "bukiva.hlp"},
      {"BUKIVA.MAR", "bukiva.mar"},     {"BUKIVA.TAG", "bukiva.tag"},
  };
  return list;
}

std::optional<std::string> FindInDirectory(const std::string& directory, const std::string& name) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name == name) return std::string(entry_name);
    // Keeps the first match that differs in case but reads on, because an exact match may still
    // follow and wins.
    if (!found && SameIgnoringCase(entry_name, name)) found = std::string(entry_name);
  }
  return found;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string CopyLine(std::string_view source_dir, std::string_view target, std::string_view name) {
  // The target is taken as typed: a trailing slash stays and the separator is added anyway.
  return JoinPath(source_dir, name) + " -> " + std::string(target) + "/" + std::string(name);
}

PlacedLine PlaceCopyLine(std::string_view line) {
  std::string text(line);
  if (text.size() > kLongestLine) {
    // A line of 100 bytes drops its first 27 and keeps 73 behind the dots, 76 in all; it then
    // starts at column 2 and ends at 77, inside the frame.
    text = "..." + text.substr(text.size() - (kLongestLine - 3));
  }
  return {(80 - static_cast<int>(text.size())) / 2, text};
}

}  // namespace bukiva
