/*
 * Keeps an on-disk record of a write in progress, from which a later run can finish it. Begin
 * writes intent, block and first state and flushes them before the caller changes anything;
 * Advance and SaveBlock then overwrite the state, and Finish removes the file. Resume reads the
 * same layout back, and a head that does not parse counts as a write that never started. Both ways
 * in try for an exclusive record lock and hold the signals, until Finish or the end of the object.
 */
#include "files/journal.hh"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "files/catalogue_files.hh"
#include "files/interrupted_writes.hh"
#include "files/run_time_error.hh"

namespace bukiva {
namespace {

constexpr size_t kStateBytes = 128;
constexpr int64_t kIntentOffset = 128;
constexpr int64_t kBlockOffset = 65536;
constexpr std::string_view kMagic = "BUKIVA-JOURNAL 1 ";

bool Plain(unsigned char c) { return c > ' ' && c <= '~' && c != '%'; }

// Parse splits lines at CR LF and a key from its value at the first blank, so values are kept free
// of both: "A B%" becomes "A%20B%25".
std::string Escape(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (Plain(byte)) {
      text += c;
    } else {
      text += '%';
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    }
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes += text[i];
      continue;
    }
    // Two digits must follow the sign: "%41" has size 3 and gives 4 * 16 + 1 = 65, an "A", while
    // "%4" is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return bytes;
}

// The whole text must be the number: "12x" stops short of the end and is refused, as is a value
// beyond 64 bits.
std::optional<int64_t> ToNumber(std::string_view text) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

[[noreturn]] void Damaged(const std::string& what) { throw RunTimeError(106, "journal: " + what); }

// Pads to 126 bytes before CR LF, so each state is 128 bytes long and a short one overwrites all
// of a longer one before it.
std::string FormatState(const JournalState& state) {
  std::string line = std::string(kMagic) + state.phase + " " + std::to_string(state.a) + " " +
                     std::to_string(state.b);
  if (line.size() > kStateBytes - 2) Damaged("state too long");
  line.resize(kStateBytes - 2, ' ');
  return line + "\r\n";
}

std::optional<JournalState> ParseState(std::string_view text) {
  if (text.size() < kStateBytes || !text.starts_with(kMagic)) return std::nullopt;
  text = text.substr(kMagic.size(), kStateBytes - 2 - kMagic.size());
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    const size_t end = std::min(text.find(' '), text.size());
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  // A phase must hold no blank, as its parts would count as further words here.
  if (words.size() != 3) return std::nullopt;
  const std::optional<int64_t> a = ToNumber(words[1]);
  const std::optional<int64_t> b = ToNumber(words[2]);
  if (!a || !b) return std::nullopt;
  return JournalState{std::string(words[0]), *a, *b};
}

void LockOrGiveUp(const PosixFile& file, bool& locked) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  while (::fcntl(file.fd(), F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    // Held by a program at work; any other failure is a file system without record locks,
    // where the journal is taken as it is.
    locked = errno != EAGAIN && errno != EACCES;
    return;
  }
  locked = true;
}

}  // namespace

std::string JournalName(const std::string& card_file) {
  return CompanionName(ResolveFileName(card_file), "JNL");
}

JournalIntent& JournalIntent::Add(const std::string& key, int64_t number) {
  values_.emplace_back(key, std::to_string(number));
  return *this;
}

JournalIntent& JournalIntent::Add(const std::string& key, std::string_view bytes) {
  values_.emplace_back(key, Escape(bytes));
  return *this;
}

int64_t JournalIntent::Number(std::string_view key) const {
  for (const auto& [name, value] : values_) {
    if (name != key) continue;
    if (const std::optional<int64_t> number = ToNumber(value)) return *number;
    break;
  }
  Damaged("no number " + std::string(key));
}

std::string JournalIntent::Bytes(std::string_view key) const {
  for (const auto& [name, value] : values_) {
    if (name != key) continue;
    if (std::optional<std::string> bytes = Unescape(value)) return *bytes;
    break;
  }
  Damaged("no value " + std::string(key));
}

// Keys and the operation go out unescaped, so a key must be free of blanks and line ends, or Parse
// would read it back differently.
std::string JournalIntent::Format() const {
  std::string text = "OPERATION " + operation_ + "\r\n";
  for (const auto& [key, value] : values_) text += key + " " + value + "\r\n";
  return text + "END\r\n";
}

// Succeeds only on reaching END, so an intent cut short gives nothing; whatever follows END, such
// as the gap before the block, is not looked at.
std::optional<JournalIntent> JournalIntent::Parse(std::string_view text) {
  std::optional<JournalIntent> intent;
  while (!text.empty()) {
    const size_t end = text.find("\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 2);
    if (line == "END") return intent;
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string key(line.substr(0, blank));
    const std::string value(line.substr(blank + 1));
    if (!intent) {
      if (key != "OPERATION" || value.empty()) return std::nullopt;
      intent.emplace(value);
    } else {
      intent->values_.emplace_back(key, value);
    }
  }
  return std::nullopt;
}

Journal::Journal(std::unique_ptr<SignalHold> signals, std::optional<PosixFile> file,
                 std::string name, JournalIntent intent, JournalState state, bool remove_unfinished)
    : signals_(std::move(signals)),
      file_(std::move(file)),
      name_(std::move(name)),
      intent_(std::move(intent)),
      state_(std::move(state)),
      remove_unfinished_(remove_unfinished) {}

Journal Journal::Begin(const std::string& card_file, const JournalIntent& intent,
                       const JournalState& first, std::span<const uint8_t> block) {
  const std::string text = intent.Format();
  // Leaves the intent at most 65536 - 128 = 65408 bytes, so it cannot run into the block.
  if (static_cast<int64_t>(text.size()) > kBlockOffset - kIntentOffset) {
    throw RunTimeError(3, "journal intent too long");
  }
  // From here on a signal to end waits: the write must not stop between its journal and its
  // first change.
  auto signals = std::make_unique<SignalHold>();
  const std::string name = JournalName(card_file);
  std::optional<PosixFile> file = PosixFile::TryCreateNew(name);
  if (!file && errno == EEXIST) {
    // A journal of a program at work is not completed; the second creation then fails with EEXIST
    // too, which is reported below as EACCES.
    CompleteInterruptedWrite(card_file);
    file = PosixFile::TryCreateNew(name);
  }
  if (!file && (errno == EACCES || errno == EPERM)) {
    // A directory that takes no new file (its files writable all the same): the write goes on
    // without a journal, as safe against a kill as the order of its writes makes it.
    return Journal(std::move(signals), std::nullopt, "", intent, first, false);
  }
  if (!file) ThrowErrno(errno == EEXIST ? EACCES : errno, "create " + name);
  // The object exists before the first byte is written, so when a write or the flush below throws,
  // its destructor removes the partial file.
  Journal journal(std::move(signals), std::move(*file), name, intent, first,
                  /*remove_unfinished=*/true);
  bool locked = false;
  LockOrGiveUp(*journal.file_, locked);
  journal.file_->WriteAll(text.data(), text.size(), kIntentOffset);
  if (!block.empty()) journal.file_->WriteAll(block.data(), block.size(), kBlockOffset);
  // Last of the three writes: a kill before it leaves the first 128 bytes without a valid state,
  // and Resume then discards the journal.
  journal.WriteState(first);
  journal.file_->Sync();
  return journal;
}

std::optional<Journal> Journal::Resume(const std::string& card_file) {
  const std::string name = JournalName(card_file);
  // Only a probe: a missing journal ends here without an exception and before any signal is held.
  const int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    ThrowErrno(errno, "open " + name);
  }
  ::close(fd);
  auto signals = std::make_unique<SignalHold>();
  PosixFile file = PosixFile::OpenExisting(name);
  bool locked = false;
  LockOrGiveUp(file, locked);
  if (!locked) return std::nullopt;
  std::string head(kBlockOffset, '\0');
  head.resize(file.ReadUpTo(head.data(), head.size(), 0));
  const std::optional<JournalState> state = ParseState(head);
  const std::optional<JournalIntent> intent =
      head.size() > kIntentOffset
          ? JournalIntent::Parse(std::string_view(head).substr(kIntentOffset))
          : std::nullopt;
  if (!state || !intent) {
    // Killed before its first state was written: nothing of the write has happened.
    if (::unlink(name.c_str()) != 0 && errno != ENOENT) ThrowErrno(errno, "delete " + name);
    return std::nullopt;
  }
  return Journal(std::move(signals), std::move(file), name, *intent, *state,
                 /*remove_unfinished=*/false);
}

// A write that goes on without a journal has an empty name and nothing to remove.
Journal::~Journal() {
  if (name_.empty() || finished_ || !remove_unfinished_) return;
  ::unlink(name_.c_str());
}

// The state in memory changes even without a file, so state() stays right for a write that has no
// journal.
void Journal::WriteState(const JournalState& state) {
  state_ = state;
  if (!file_) return;
  const std::string line = FormatState(state);
  file_->WriteAll(line.data(), line.size(), 0);
}

void Journal::Advance(const JournalState& state) { WriteState(state); }

// A kill between the two writes leaves the old state beside the new block, so the old state must
// no longer need the block it had.
void Journal::SaveBlock(const JournalState& state, std::span<const uint8_t> block) {
  if (file_) file_->WriteAll(block.data(), block.size(), kBlockOffset);
  WriteState(state);
}

std::vector<uint8_t> Journal::Block(size_t bytes) const {
  std::vector<uint8_t> block(bytes);
  if (!file_) throw RunTimeError(2, "no journal");
  file_->ReadExactly(block.data(), bytes, kBlockOffset);
  return block;
}

// Unlinks before closing, so the lock is held until the name is gone and no other program takes
// the journal for an abandoned one. The signals are let go last, so one that arrived meanwhile
// takes effect only after the removal. finished_ keeps the destructor from unlinking the name
// again, which may by then belong to another write.
void Journal::Finish() {
  finished_ = true;
  if (file_) {
    ::unlink(name_.c_str());
    try {
      file_->Close();
    } catch (const RunTimeError&) {
      // The write it described is complete; a late error of the journal changes nothing.
    }
  }
  signals_.reset();
}

}  // namespace bukiva
