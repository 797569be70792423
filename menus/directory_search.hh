// The directory search behind the file picker: the entries of one directory that match a
// wildcard mask, handed out one at a time.
#pragma once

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

class DirectorySearch {
 public:
  // Reads the directory afresh. "." is never listed, nor ".." in the root; hidden (dot) names
  // and directories only when the attribute mask asks for them. Only directories and regular
  // files are listed.
  void Start(const std::string& directory, std::string_view mask, int attribute_mask);
  // The next entry, or nothing at the end of the listing.
  std::optional<DirEntry> Next();
  bool AtEnd() const { return next_ >= entries_.size(); }

 private:
  std::vector<DirEntry> entries_;
  size_t next_ = 0;
};

}  // namespace bukiva
