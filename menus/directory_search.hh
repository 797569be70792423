// The directory search behind the file picker: the entries of one directory that match a
// wildcard mask, handed out one at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bukiva {

struct DirEntry {
  std::string name;  // as the file system holds it, whole
  uint64_t size = 0;
  std::time_t modified = 0;
  bool directory = false;
};

// A DOS wildcard mask ("*.BIB", "*.*", "A?.TXT") against a name, without regard to letter
// case. Base name and extension (after the last ".") are matched separately, so "*.*" also
// matches names without a dot, and "." and ".." have no extension.
bool MaskMatches(std::string_view mask, std::string_view name);

// The listing order: ".." first, then directories, then files, each by name without regard
// to letter case.
bool ListedBefore(const DirEntry& a, const DirEntry& b);

// One listing, read once: names and kinds come from the directory itself (its entry types),
// sorted into the listing order; size and time are looked up only for the entries handed
// out. Paging is done within the listing, without the disk.
class DirectorySearch {
 public:
  // Reads the directory afresh. "." is never listed, nor ".." in the root; hidden (dot) names
  // and directories only when the attribute mask asks for them. Only directories and regular
  // files are listed (a symbolic link as what it points to).
  void Start(const std::string& directory, std::string_view mask, int attribute_mask);
  // The next entry, or nothing at the end of the listing.
  std::optional<DirEntry> Next();
  bool AtEnd() const { return next_ >= entries_.size(); }
  // Goes back (or on) to the entry at position index of the listing.
  void Seek(size_t index) { next_ = std::min(index, entries_.size()); }

 private:
  // One entry of the listing; its name lies in names_, followed by the name without regard to
  // case, whose first 8 bytes also make `key` (for quick comparisons while sorting).
  struct Listed {
    uint64_t key;
    uint32_t offset;
    uint16_t length;
    uint8_t rank;          // 0 "..", 1 a directory, 2 a file: the listing's groups
    bool details = false;  // size and time looked up
    uint64_t size = 0;
    std::time_t modified = 0;
  };
  std::string_view NameOf(const Listed& listed) const {
    return std::string_view(names_).substr(listed.offset, listed.length);
  }
  std::string_view FoldedOf(const Listed& listed) const {
    return std::string_view(names_).substr(listed.offset + listed.length, listed.length);
  }

  bool Before(const Listed& a, const Listed& b) const;
  // Puts the rest of the listing in order when the entries handed out reach it.
  void SortedUpTo(size_t index);

  std::string prefix_;
  std::string names_;
  std::vector<Listed> entries_;
  // entries_[0, sorted_) are the first of the listing in their order; the rest is in order
  // only once sorted_ reaches the end (a large directory shows its first page sooner).
  size_t sorted_ = 0;
  size_t next_ = 0;
};

}  // namespace bukiva
