// A file of the program's own in the temporary directory, for output that is complete only at
// its end (a zip archive writes its directory last) and is copied to its destination then.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace bukiva {

class ScratchFile {
 public:
  // Made in $TMPDIR, else /tmp, readable by the user alone; a failure throws RunTimeError.
  explicit ScratchFile(std::string_view stem);
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  // Removes the file.
  ~ScratchFile();

  // For a library that opens the file by its name and writes it anew.
  const std::string& name() const { return name_; }
  // Hands the file's bytes to sink in blocks of up to block_bytes, in order.
  void ReadInBlocks(size_t block_bytes, const std::function<void(std::string_view)>& sink) const;

 private:
  std::string name_;
};

}  // namespace bukiva
