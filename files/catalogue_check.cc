/*
 * Judges a catalogue from outside, by directory entries, file lengths, access rights and the
 * count. ClassifyCardFile and IsCatalogueFileName list the directory through EntriesNamed, so they
 * also see directories and FIFOs. CheckCatalogueFiles and CatalogueWritable look names up with
 * FileExists and ResolveFileName instead. Nothing is kept between calls, and the files may change
 * after an answer, so a later open can still fail.
 */
#include "files/catalogue_check.hh"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "files/card_record.hh"
#include "files/catalogue_files.hh"
#include "files/run_time_error.hh"

namespace bukiva {
namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, whatever the locale; bytes above 127 must match exactly.
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

struct NamedEntry {
  std::string name;  // the last component as the directory spells it
  bool plain = false;
  int64_t size = 0;
};

// Every entry of the directory whose name is one of `wanted` without regard to letter case,
// of whatever kind (ResolveFileName sees only plain files; a FIFO must be seen too).
std::vector<NamedEntry> EntriesNamed(const std::string& directory,
                                const std::vector<std::string>& wanted) {
  std::vector<NamedEntry> found;
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  // A directory that cannot be opened gives the same empty list as one without these names, so
  // ClassifyCardFile then answers kNoCatalogueYet.
  if (dir == nullptr) return found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    bool match = false;
    for (const std::string& one : wanted) match = match || SameLetters(name, one);
    if (!match) continue;
    struct stat st;
    const std::string path = directory + std::string(name);
    // Stays not plain with size 0 when stat fails, as for a dangling symbolic link, so the name
    // still counts as taken.
    NamedEntry seen{std::string(name)};
    if (::stat(path.c_str(), &st) == 0) {
      seen.plain = S_ISREG(st.st_mode);
      seen.size = st.st_size;
    }
    found.push_back(std::move(seen));
  }
  ::closedir(dir);
  return found;
}

struct PathParts {
  std::string directory;  // with its trailing "/", empty for a bare name
  std::string last;
};

// Splits "x/A.BIB" into "x/" and "A.BIB"; the kept slash lets EntriesNamed join directory and name
// by plain concatenation.
PathParts SplitPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// What a name stands for: missing, a plain file (and which size), or something else. A plain
// file wins over another kind of the same letters.
struct Found {
  bool exists = false;
  bool plain = false;
  int64_t size = 0;
};

Found PickEntry(const std::vector<NamedEntry>& entries, std::string_view name) {
  Found found;
  for (const NamedEntry& entry : entries) {
    // Once a plain file is found, later entries are skipped; until then a later match replaces an
    // earlier one.
    if (!SameLetters(entry.name, name) || (found.exists && found.plain)) continue;
    found = {true, entry.plain, entry.size};
  }
  return found;
}

// Zero is refused here, while ClassifyCardFile lets an empty card file pass.
bool IsWholeSlots(int64_t size) { return size > 0 && size % kSlotBytes == 0; }

}  // namespace

CardFileKind ClassifyCardFile(const std::string& card_file) {
  const std::string last = SplitPath(card_file).last;
  // The extension starts at the first dot, so A.B.BIB has the extension B.BIB and is refused.
  const size_t dot = last.find('.');
  if (dot == std::string::npos || !SameLetters(last.substr(dot + 1), "BIB")) {
    return CardFileKind::kWrongExtension;
  }
  // One pass over the directory for all three names.
  const CatalogueFiles files = CatalogueFiles::Of(card_file);
  const std::string count_name = SplitPath(files.count).last;
  const std::string mark_name = SplitPath(files.mark).last;
  const std::vector<NamedEntry> entries =
      EntriesNamed(SplitPath(card_file).directory, {last, count_name, mark_name});
  const Found cards = PickEntry(entries, last);
  const Found count = PickEntry(entries, count_name);
  const Found marks = PickEntry(entries, mark_name);
  if (cards.exists && !cards.plain) return CardFileKind::kCardFileNotPlain;
  if (cards.exists && cards.size > 0 && cards.size % kSlotBytes != 0) {
    return CardFileKind::kNotWholeSlots;
  }
  if (count.exists && !count.plain) return CardFileKind::kCountFileNotPlain;
  if (marks.exists && !marks.plain) return CardFileKind::kMarkFileNotPlain;
  if (!count.exists) {
    return cards.exists && cards.size > 0 ? CardFileKind::kNoCountFile
                                          : CardFileKind::kNoCatalogueYet;
  }
  return CardFileKind::kCatalogue;
}

bool IsCatalogueFileName(const std::string& name) {
  const PathParts split = SplitPath(name);
  const size_t first_dot = split.last.find('.');
  const size_t last_dot = split.last.rfind('.');
  if (first_dot == std::string::npos) return false;
  const std::string extension = split.last.substr(last_dot + 1);
  if (!SameLetters(extension, "BIB") && !SameLetters(extension, "TAG") &&
      !SameLetters(extension, "MAR")) {
    return false;
  }
  // The catalogue this name would belong to is named as CompanionName cuts it: up to its first
  // ".".
  const std::string stem = split.last.substr(0, first_dot + 1);
  // For A.B.TAG the stem is "A.", so the name itself is none of the three built from it and has to
  // be listed as well.
  for (const NamedEntry& entry :
       EntriesNamed(split.directory, {stem + "BIB", stem + "TAG", stem + "MAR", split.last})) {
    const bool itself = entry.name == split.last;
    // Passes over the file itself only: an existing X.BIB of 500 bytes does not count, one of 1152
    // or 2304 bytes does. An X.TAG beside it still gives true.
    if (itself && entry.plain && SameLetters(extension, "BIB") && !IsWholeSlots(entry.size)) {
      continue;
    }
    return true;
  }
  return false;
}

namespace {

// The length of an existing plain file, found without regard to letter case.
std::optional<int64_t> PlainFileLength(const std::string& name) {
  if (!FileExists(name)) return std::nullopt;
  struct stat st;
  if (::stat(ResolveFileName(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  return static_cast<int64_t>(st.st_size);
}

bool Readable(const std::string& name) {
  return ::access(ResolveFileName(name).c_str(), R_OK) == 0;
}

std::string CatalogueDirectoryOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  // For a file in the root the part before the slash is empty, so "/" is returned instead.
  return slash == 0 ? "/" : name.substr(0, slash);
}

}  // namespace

CatalogueCheck CheckCatalogueFiles(const std::string& card_file) {
  const CatalogueFiles files = CatalogueFiles::Of(card_file);
  CatalogueCheck check;
  const std::optional<int64_t> count_length = PlainFileLength(files.count);
  const std::optional<int64_t> mark_length = PlainFileLength(files.mark);
  const std::optional<int64_t> card_length = PlainFileLength(files.card);
  if (!count_length) return {CatalogueFault::kCountMissing};
  if (!mark_length) return {CatalogueFault::kMarkMissing};
  if (!card_length) return {CatalogueFault::kCardMissing};
  // Tested before the count is read, so that a missing read permission gives kUnreadable and not a
  // damage report.
  for (const std::string* name : {&files.count, &files.mark, &files.card}) {
    if (!Readable(*name)) return {CatalogueFault::kUnreadable};
  }
  try {
    check.last_index = ReadLastIndex(card_file);
  } catch (const RunTimeError& error) {
    // Gone or changed in between counts as damaged; only an unreadable file says so.
    return {error.code == 5 ? CatalogueFault::kUnreadable : CatalogueFault::kCountDamaged};
  }
  // Without cards no slots or mark records are needed, so the lengths are not compared.
  if (check.last_index < 0) {
    check.fault = CatalogueFault::kEmpty;
    return check;
  }
  // Widened before adding 1, so the largest int32_t cannot overflow. A last_index of 2 means 3
  // cards: at least 3456 bytes of slots and 384 of mark records. Longer files pass.
  const int64_t cards = int64_t{check.last_index} + 1;
  if (*card_length % kSlotBytes != 0 || *card_length / kSlotBytes < cards) {
    check.fault = CatalogueFault::kCardDamaged;
  } else if (*mark_length / kMarkRecordBytes < cards) {
    check.fault = CatalogueFault::kMarkDamaged;
  }
  return check;
}

bool CatalogueWritable(const std::string& card_file) {
  const CatalogueFiles files = CatalogueFiles::Of(card_file);
  for (const std::string* name : {&files.card, &files.count, &files.mark}) {
    if (FileExists(*name) && ::access(ResolveFileName(*name).c_str(), W_OK) != 0) return false;
  }
  // Creating or renaming an entry takes both write and search permission on the directory; files
  // that do not exist yet depend on this test alone.
  return ::access(CatalogueDirectoryOf(files.count).c_str(), W_OK | X_OK) == 0;
}

}  // namespace bukiva
