// The journal of a write that changes a catalogue in more than one step and cannot be one
// rename. It lies beside the card file (NAME.JNL for NAME.BIB), is written before the first
// change, advanced as the write goes on, and removed last; the next program that locks the
// catalogue finds it and completes the write (interrupted_writes.hh). The format is given in
// README.md ("Files") and the manual page:
//
//   bytes 0-127      the state: "BUKIVA-JOURNAL 1 PHASE A B", blanks, CR LF; rewritten in place
//                    by one write as the write goes on. All zeros: the journal was never complete
//                    and nothing has been changed yet.
//   bytes 128-65535  the intent, written once: "OPERATION NAME" CR LF, then one "KEY VALUE" CR LF
//                    line per value, then "END" CR LF. Values are decimal numbers or bytes with
//                    every byte outside "!" to "~" and every "%" written as %XX.
//   from byte 65536  the block: bytes a step needs back after a kill (the records of a shift
//                    step, the slot of a new card); only as long as the step in progress needs.
//
// While a journal is open, its program holds a record lock on it, so a program that finds it
// can tell a running write from a killed one, and SIGTERM, SIGINT, SIGQUIT and SIGHUP are held.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/posix_file.hh"
#include "files/signal_hold.hh"

namespace bukiva {

// How many bytes a long write changes between two steps of its journal.
inline constexpr int kJournalStepBytes = 1 << 20;

// The journal's name for a catalogue: its card file's name (as it exists, in its letter case)
// up to the first ".", then "JNL".
std::string JournalName(const std::string& card_file);

// What a write does: written once, before its first change.
class JournalIntent {
 public:
  explicit JournalIntent(std::string operation) : operation_(std::move(operation)) {}

  JournalIntent& Add(const std::string& key, int64_t number);
  JournalIntent& Add(const std::string& key, std::string_view bytes);

  const std::string& operation() const { return operation_; }
  // The value of a key; a missing key or a value that is no number throws 106.
  int64_t Number(std::string_view key) const;
  std::string Bytes(std::string_view key) const;

  std::string Format() const;
  // Nothing for a text that is no complete intent.
  static std::optional<JournalIntent> Parse(std::string_view text);

 private:
  std::string operation_;
  std::vector<std::pair<std::string, std::string>> values_;  // as written, escaped
};

// How far a write has got: a phase of its operation and up to two numbers.
struct JournalState {
  std::string phase;
  int64_t a = 0;
  int64_t b = 0;
  bool operator==(const JournalState&) const = default;
};

class Journal {
 public:
  // Writes the journal of a new write on the catalogue: the intent, the block when given, then
  // the first state, and flushes it to the disk. A journal left by a killed run is completed
  // first; one of a program still at work is refused (5). In a directory that takes no new file
  // the write goes on without one (the signals are held all the same).
  static Journal Begin(const std::string& card_file, const JournalIntent& intent,
                       const JournalState& first, std::span<const uint8_t> block = {});
  // The journal of a write cut short, for completing it; nothing when there is none or its
  // program is still at work. A journal that never got its first state is removed (nothing had
  // been changed) and gives nothing.
  static std::optional<Journal> Resume(const std::string& card_file);

  Journal(Journal&& other) noexcept = default;
  Journal& operator=(Journal&&) = delete;
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
  // A begun journal that was not finished belongs to a write that failed and was undone in
  // the program itself: it is removed. A resumed one stays for the next try.
  ~Journal();

  const JournalIntent& intent() const { return intent_; }
  const JournalState& state() const { return state_; }

  // One write of the state.
  void Advance(const JournalState& state);
  // Writes the block first, then the state that refers to it.
  void SaveBlock(const JournalState& state, std::span<const uint8_t> block);
  // The block as saved, `bytes` long.
  std::vector<uint8_t> Block(size_t bytes) const;
  // Removes the journal: the write is complete. Its removal failing leaves a journal whose
  // completion changes nothing; that is not reported.
  void Finish();

 private:
  Journal(std::unique_ptr<SignalHold> signals, std::optional<PosixFile> file, std::string name,
          JournalIntent intent, JournalState state, bool remove_unfinished);
  void WriteState(const JournalState& state);

  std::unique_ptr<SignalHold> signals_;
  std::optional<PosixFile> file_;  // nothing: a directory that takes no new file
  std::string name_;
  JournalIntent intent_;
  JournalState state_;
  bool remove_unfinished_;
  bool finished_ = false;
};

}  // namespace bukiva
