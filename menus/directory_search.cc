/*
 * Lists a directory for a mask, parent entry first, then directories, then files, each group by
 * name without regard to case. Start reads the names into compact records and sorts only the front
 * part; Next hands out one entry at a time, sorts the rest when it gets that far, and asks for
 * size and time only then. A large directory thus opens without a stat call for each regular file.
 * Start must come before Next, and a new Start discards the old list.
 */
#include "menus/directory_search.hh"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "menus/file_picker_layout.hh"

namespace bukiva {

namespace {

// More than the largest page (6 columns of 23 rows).
constexpr size_t kFirstSorted = 256;

// Folds ASCII letters only, independent of the locale; the bytes of umlauts in UTF-8 stay as they
// are and must match exactly.
char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// "*" any run of characters, "?" any one character.
bool WildcardMatches(std::string_view mask, std::string_view text) {
  if (mask.empty()) return text.empty();
  if (mask[0] == '*') {
    // Runs up to and including text.size(), so that "*" can also stand for nothing or for the
    // whole rest.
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
  // Without this the last dot of ".." would be taken for the start of an extension.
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

// The first 8 bytes of a text as a number that orders as the texts do (bytes unsigned).
uint64_t OrderKey(std::string_view text) {
  // The first byte ends up highest, and short texts are filled with zeros: "AB" gives
  // 0x4142000000000000, less than "ABC" with 0x4142430000000000. Equal keys prove nothing beyond
  // the eighth byte, so the full texts must then be compared.
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) {
    key = (key << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  }
  return key;
}

}  // namespace

bool MaskMatches(std::string_view mask, std::string_view name) {
  const NameParts m = Split(mask);
  const NameParts n = Split(name);
  // Base and extension are matched apart, so "*.*" also takes "README", whose extension is empty,
  // while "*" alone refuses "README.TXT".
  return WildcardMatches(m.base, n.base) && WildcardMatches(m.extension, n.extension);
}

bool ListedBefore(const DirEntry& a, const DirEntry& b) {
  const auto rank = [](const DirEntry& e) { return e.name == ".." ? 0 : e.directory ? 1 : 2; };
  if (rank(a) != rank(b)) return rank(a) < rank(b);
  const std::string fa = Folded(a.name);
  const std::string fb = Folded(b.name);
  // Names that differ only in case are ordered by their bytes, which gives them a fixed place.
  // Before repeats this order on the records, so the two must be changed together.
  return fa != fb ? fa < fb : a.name < b.name;
}

void DirectorySearch::Start(const std::string& directory, std::string_view mask,
                            int attribute_mask) {
  entries_.clear();
  names_.clear();
  next_ = 0;
  const bool root = directory == "/";
  const bool with_directories = (attribute_mask & entry_attr::kDirectory) != 0;
  // Ends in a slash unless the directory is empty, so a name can be appended directly for stat;
  // "/" doesn't get a second one.
  prefix_ = directory.empty() || directory.back() == '/' ? directory : directory + "/";
  const auto add = [this](std::string_view name, bool is_directory) {
    const uint8_t rank = name == ".." ? 0 : is_directory ? 1 : 2;
    const size_t offset = names_.size();
    // Each name is stored twice in a row, the second copy then folded in place. Records keep
    // offsets and not pointers, because names_ may move as it grows.
    names_.append(name).append(name);
    const auto folded = names_.begin() + static_cast<ptrdiff_t>(offset + name.size());
    std::transform(name.begin(), name.end(), folded, Fold);
    entries_.push_back(Listed{OrderKey(std::string_view(names_).substr(offset + name.size())),
                              static_cast<uint32_t>(offset), static_cast<uint16_t>(name.size()),
                              rank});
  };
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) {
    // A directory that may be entered but not read (mode 711, say) still has its way back.
    if (!root && with_directories && MaskMatches(mask, "..")) add("..", true);
    return;
  }
  while (const dirent* found = ::readdir(dir)) {
    const std::string_view name = found->d_name;
    if (name[0] == '.') {
      if (name == "." || (root && name == "..")) continue;
      // The parent entry is let through even when hidden names aren't wanted.
      if (name != ".." && !(attribute_mask & entry_attr::kHidden)) continue;
    }
    // Comes before the type is looked up, so that names outside the mask cost no stat call. The
    // mask applies to directories too.
    if (!MaskMatches(mask, name)) continue;
    bool is_directory = found->d_type == DT_DIR;
    bool listed = is_directory || found->d_type == DT_REG;
    // A link, or a file system that does not give the type: ask for it.
    if (found->d_type == DT_LNK || found->d_type == DT_UNKNOWN) {
      struct stat st;
      // stat follows links: a link to a directory is listed as a directory, and one whose target
      // is gone is left out.
      listed = ::stat((prefix_ + found->d_name).c_str(), &st) == 0 &&
               (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode));
      is_directory = listed && S_ISDIR(st.st_mode);
    }
    if (!listed || (is_directory && !with_directories)) continue;
    add(name, is_directory);
  }
  ::closedir(dir);
  // At first only the entries of the largest page are put in order.
  sorted_ = std::min(entries_.size(), kFirstSorted);
  const auto before = [this](const Listed& a, const Listed& b) { return Before(a, b); };
  // Puts the smallest sorted_ entries in their final places. None of the others belongs before
  // them, which lets SortedUpTo sort the tail on its own.
  std::partial_sort(entries_.begin(), entries_.begin() + static_cast<ptrdiff_t>(sorted_),
                    entries_.end(), before);
}

// The order of ListedBefore, on the compact records.
bool DirectorySearch::Before(const Listed& a, const Listed& b) const {
  if (a.rank != b.rank) return a.rank < b.rank;
  // Most comparisons are meant to end at this number; only equal keys need the folded names, and
  // only equal folded names the original ones.
  if (a.key != b.key) return a.key < b.key;
  const int folded = FoldedOf(a).compare(FoldedOf(b));
  return folded != 0 ? folded < 0 : NameOf(a) < NameOf(b);
}

void DirectorySearch::SortedUpTo(size_t index) {
  // Nothing to do while the index lies in the ordered part. The first index beyond it sorts all
  // the rest at once, so this happens at most once for each listing.
  if (index < sorted_ || sorted_ == entries_.size()) return;
  std::sort(entries_.begin() + static_cast<ptrdiff_t>(sorted_), entries_.end(),
            [this](const Listed& a, const Listed& b) { return Before(a, b); });
  sorted_ = entries_.size();
}

std::optional<DirEntry> DirectorySearch::Next() {
  if (AtEnd()) return std::nullopt;
  // Must come before the reference is taken, since sorting moves the records about.
  SortedUpTo(next_);
  Listed& listed = entries_[next_++];
  if (!listed.details) {
    // An entry gone since the listing was read shows with size and time 0.
    struct stat st;
    if (::stat((prefix_ + std::string(NameOf(listed))).c_str(), &st) == 0) {
      listed.size = static_cast<uint64_t>(st.st_size);
      listed.modified = st.st_mtime;
    }
    // Set even when stat failed, so that an entry is asked about once only.
    listed.details = true;
  }
  return DirEntry{std::string(NameOf(listed)), listed.size, listed.modified, listed.rank < 2};
}

}  // namespace bukiva
