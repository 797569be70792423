/*
 * Finds the journal beside a card file, runs the completion its operation name selects and then
 * removes the journal, which is passed along so that a completion can record its own progress.
 */
#include "files/interrupted_writes.hh"

#include "files/journal.hh"
#include "files/run_time_error.hh"

namespace bukiva {

bool CompleteInterruptedWrite(const std::string& card_file) {
  std::optional<Journal> journal = Journal::Resume(card_file);
  if (!journal) return false;
  const std::string& operation = journal->intent().operation();
  if (operation == "DELETE-CARD") {
    CompleteDeleteCard(card_file, *journal);
  } else if (operation == "MARK-BY-WORD") {
    CompleteMarkByWord(card_file, *journal);
  } else if (operation == "UNMARK-ALL") {
    CompleteUnmarkAll(card_file, *journal);
  } else if (operation == "APPEND-CARD") {
    CompleteAppendCard(card_file, *journal);
  } else if (operation == "APPEND-CARDS") {
    CompleteAppendCards(card_file, *journal);
  } else if (operation == "EXPORT") {
    CompleteExport(*journal);
  } else if (operation == "RENAME") {
    CompleteRename(*journal);
  } else {
    // A journal of a newer program: completing it by guesswork could do harm.
    throw RunTimeError(106, "journal of an unknown write: " + operation);
  }
  // Reached only when the completion returned: one that throws skips this, and the destructor of a
  // resumed journal leaves the file in place.
  journal->Finish();
  return true;
}

}  // namespace bukiva
