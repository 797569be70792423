// The hidden files a write makes beside the files it replaces (".bukiva-new-XXXXXX"), and the
// removal of those a killed run left behind. A program claims each of its hidden files with a
// shared record lock for as long as it needs the file, so the removal (which needs the
// exclusive one) never takes a file from a program still at work, here or on another machine.
#pragma once

#include <string>

#include "files/posix_file.hh"

namespace bukiva {

inline constexpr const char* kHiddenFilePrefix = ".bukiva-new-";

class FileClaim {
 public:
  FileClaim() = default;
  FileClaim(FileClaim&& other) noexcept;
  FileClaim& operator=(FileClaim&& other) noexcept;
  FileClaim(const FileClaim&) = delete;
  FileClaim& operator=(const FileClaim&) = delete;
  ~FileClaim() { Release(); }
  // The file has been renamed into place or removed: it is no hidden file of ours any more.
  void Release();

 private:
  friend std::optional<PosixFile> CreateHiddenFile(const std::string& beside, FileClaim& claim,
                                                   std::string& name);
  int fd_ = -1;
};

// Creates a new hidden file in the directory of `beside`, claimed by `claim`, and sets `name`.
// Nothing when the directory takes no new file, with errno saying why.
std::optional<PosixFile> CreateHiddenFile(const std::string& beside, FileClaim& claim,
                                          std::string& name);

// Removes the hidden files in the directory of `beside` that no running program claims.
// Best effort: a file that cannot be removed stays.
void RemoveLeftoverHiddenFiles(const std::string& beside);

}  // namespace bukiva
