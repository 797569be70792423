// Replacing a small file's whole contents in one step: a temporary file beside it, renamed over
// it, so a reader sees the old or the new text and never a cut one. Renaming also spares the
// cost of truncating the old file in place, which some file systems make slow.
#pragma once

#include <string>
#include <string_view>

#include "files/hidden_file.hh"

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

}  // namespace bukiva
