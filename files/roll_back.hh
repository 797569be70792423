// The undo steps of a write that changes several files (or one file in several steps): each
// step that changed something registers how to put it back, and a failure before the write's
// point of commit runs them newest first, so the files are as before.
#pragma once

#include <functional>
#include <vector>

namespace bukiva {

class PreparedReplacement;

class RollBack {
 public:
  RollBack() = default;
  RollBack(const RollBack&) = delete;
  RollBack& operator=(const RollBack&) = delete;
  // Undoes what was not committed: an exception on its way out passes through here.
  ~RollBack() { Undo(); }

  void Add(std::function<void()> step) { steps_.push_back(std::move(step)); }
  // The write has taken effect: nothing is undone any more.
  void Commit() noexcept { steps_.clear(); }
  // Commits the write by putting the prepared file in place. A failure after the file is in
  // place (flushing) still counts as committed and goes on to the caller; a failure before
  // leaves the steps to undo.
  void CommitWith(PreparedReplacement& replacement);
  // Runs the steps now, newest first, and forgets them. A step that fails is passed over: the
  // failure that caused the roll-back is the one reported. False when any step failed.
  bool Undo() noexcept;

 private:
  std::vector<std::function<void()>> steps_;
};

}  // namespace bukiva
