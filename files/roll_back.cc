/*
 * Runs registered undo steps newest first until a commit discards them.
 */
#include "files/roll_back.hh"

#include "files/file_replace.hh"

namespace bukiva {

void RollBack::CommitWith(PreparedReplacement& replacement) {
  try {
    replacement.Commit();
  } catch (...) {
    if (replacement.committed()) Commit();
    throw;
  }
  Commit();
}

bool RollBack::Undo() noexcept {
  bool complete = true;
  while (!steps_.empty()) {
    const std::function<void()> step = std::move(steps_.back());
    // Removed before it runs, so a step that throws is not tried again.
    steps_.pop_back();
    try {
      step();
    } catch (...) {
      complete = false;
    }
  }
  return complete;
}

}  // namespace bukiva
