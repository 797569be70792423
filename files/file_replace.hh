// Replacing a small file's whole contents in one step: a temporary file beside it, renamed over
// it, so a reader sees the old or the new text and never a cut one. Renaming also spares the
// cost of truncating the old file in place, which some file systems make slow.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/hidden_file.hh"
#include "files/posix_file.hh"

namespace bukiva {

// The directory part of a path with its trailing "/", empty for a bare name: where a file that
// must sit beside another (on its file system, so a rename can swap them) is made.
std::string DirectoryPart(const std::string& path);

// Replaces the file (an existing case variant of the name counts) with text. A write-protected
// file stays protected and is refused with 5, as an open for writing would be; a file keeps its
// permissions. A symbolic link keeps pointing at the file; a file with hard links or another
// owner is written in place instead, without the atomic step. durable: the data and the rename
// are flushed to the disk before returning.
void ReplaceFile(const std::string& name, std::string_view text, bool durable);

// ReplaceFile in two steps, for a write of several files that must take effect at one point:
// the new text is written (and flushed) beside the file first, where a failure changes nothing,
// and put in place by Commit, a single rename. A replacement that is never committed leaves the
// file as it was and removes its temporary file.
class PreparedReplacement {
 public:
  PreparedReplacement(const std::string& name, std::string_view text, bool durable);
  PreparedReplacement(const PreparedReplacement&) = delete;
  PreparedReplacement& operator=(const PreparedReplacement&) = delete;
  ~PreparedReplacement();

  // A failure after the new text is in place (cutting or flushing a file written in place)
  // still throws, with committed() true: the change has happened.
  void Commit();
  bool committed() const { return committed_; }

 private:
  std::string target_;
  std::string text_;      // for a file written in place at Commit
  std::string temp_name_;  // empty: written in place
  FileClaim claim_;        // on the temporary file while it is one
  bool durable_;
  bool committed_ = false;
};

// Replacing a file with contents too large to hold in memory (an export): they are written
// piece by piece into a temporary file beside it, which Commit flushes and renames over it.
// Until then the old file stays as it was; without Commit (a full disk, a failed scan) the
// temporary file is removed and nothing has changed. The name is taken as given, not matched
// without regard to case: it is the user's own file. Made with a relative name, it keeps
// working after the current directory changes. Two kinds of target cannot be replaced whole:
// a FIFO or a device is written straight into, and a file with more names or another owner, or
// in a directory that takes no new file, is written over in place and cut at Commit, as
// ReplaceFile does; a failure midway leaves such a file changed.
class FileReplacer {
 public:
  explicit FileReplacer(const std::string& name);
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;
  ~FileReplacer();

  // Where the new contents go, written from the start in order.
  int fd() const { return stream_fd_ >= 0 ? stream_fd_ : file_->fd(); }
  // The absolute name of the file replaced.
  const std::string& target() const { return target_; }
  void Commit();

 private:
  std::string target_;     // absolute
  std::string temp_name_;  // absolute; empty: written into the target itself
  FileClaim claim_;        // on the temporary file while it is one
  int stream_fd_ = -1;     // a FIFO or device named as the target
  std::optional<PosixFile> file_;
  bool committed_ = false;
};

}  // namespace bukiva
