#include "menus/directory_search.hh"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "menus/file_picker_layout.hh"

namespace bukiva {

namespace {

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// "*" any run of characters, "?" any one character.
bool WildcardMatches(std::string_view mask, std::string_view text) {
  if (mask.empty()) return text.empty();
  if (mask[0] == '*') {
    for (size_t skip = 0; skip <= text.size(); ++skip) {
      if (WildcardMatches(mask.substr(1), text.substr(skip))) return true;
    }
    return false;
  }
  if (text.empty()) return false;
  if (mask[0] != '?' && Fold(mask[0]) != Fold(text[0])) return false;
  return WildcardMatches(mask.substr(1), text.substr(1));
}

struct NameParts {
  std::string_view base, extension;
};

NameParts Split(std::string_view name) {
  if (name == "." || name == "..") return {name, {}};
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

std::string Folded(std::string_view text) {
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), Fold);
  return folded;
}

}  // namespace

bool MaskMatches(std::string_view mask, std::string_view name) {
  const NameParts m = Split(mask);
  const NameParts n = Split(name);
  return WildcardMatches(m.base, n.base) && WildcardMatches(m.extension, n.extension);
}

bool ListedBefore(const DirEntry& a, const DirEntry& b) {
  const auto rank = [](const DirEntry& e) { return e.name == ".." ? 0 : e.directory ? 1 : 2; };
  if (rank(a) != rank(b)) return rank(a) < rank(b);
  const std::string fa = Folded(a.name);
  const std::string fb = Folded(b.name);
  return fa != fb ? fa < fb : a.name < b.name;
}

void DirectorySearch::Start(const std::string& directory, std::string_view mask,
                            int attribute_mask) {
  entries_.clear();
  next_ = 0;
  const bool root = directory == "/";
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) {
    // A directory that may be entered but not read (mode 711, say) still has its way back.
    if (!root && (attribute_mask & entry_attr::kDirectory) && MaskMatches(mask, "..")) {
      entries_.push_back(DirEntry{"..", 0, 0, true});
    }
    return;
  }
  const std::string prefix =
      directory.empty() || directory.back() == '/' ? directory : directory + "/";
  while (const dirent* found = ::readdir(dir)) {
    const std::string name = found->d_name;
    if (name == "." || (root && name == "..")) continue;
    if (name[0] == '.' && name != ".." && !(attribute_mask & entry_attr::kHidden)) continue;
    if (!MaskMatches(mask, name)) continue;
    struct stat st;
    if (::stat((prefix + name).c_str(), &st) != 0) continue;
    const bool is_directory = S_ISDIR(st.st_mode);
    if (!is_directory && !S_ISREG(st.st_mode)) continue;
    if (is_directory && !(attribute_mask & entry_attr::kDirectory)) continue;
    entries_.push_back(
        DirEntry{name, static_cast<uint64_t>(st.st_size), st.st_mtime, is_directory});
  }
  ::closedir(dir);
  std::sort(entries_.begin(), entries_.end(), ListedBefore);
}

std::optional<DirEntry> DirectorySearch::Next() {
  if (AtEnd()) return std::nullopt;
  return entries_[next_++];
}

}  // namespace bukiva
