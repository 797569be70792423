/*
 * Reserves a uniquely named temporary file, closes it at once and keeps only its name, which the
 * destructor unlinks. Reading opens it afresh by that name.
 */
#include "files/scratch_file.hh"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "files/posix_file.hh"
#include "files/run_time_error.hh"

namespace bukiva {

ScratchFile::ScratchFile(std::string_view stem) {
  const char* directory = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, which also keeps back() below from being called on an empty
  // string.
  std::string pattern = directory != nullptr && *directory != '\0' ? directory : "/tmp";
  if (pattern.back() != '/') pattern += '/';
  pattern += stem;
  pattern += "-XXXXXX";
  // The name stays reserved by the empty file until the destructor removes it.
  if (!PosixFile::TryCreateUnique(pattern)) ThrowErrno(errno, "create " + pattern);
  name_ = pattern;
}

ScratchFile::~ScratchFile() { ::unlink(name_.c_str()); }

void ScratchFile::ReadInBlocks(size_t block_bytes,
                               const std::function<void(std::string_view)>& sink) const {
  const PosixFile file = PosixFile::OpenExisting(name_, O_RDONLY);
  std::vector<char> block(block_bytes);
  for (int64_t offset = 0;;) {
    const size_t n = file.ReadUpTo(block.data(), block.size(), offset);
    if (n == 0) return;
    // The last block may be shorter: 10 bytes in blocks of 4 arrive as 4, 4 and 2.
    sink(std::string_view(block.data(), n));
    offset += static_cast<int64_t>(n);
  }
}

}  // namespace bukiva
