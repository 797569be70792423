#include "files/catalogue_check.hh"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "files/card_record.hh"
#include "files/catalogue_files.hh"
#include "files/run_time_error.hh"

namespace bukiva {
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

std::string DirectoryOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

}  // namespace

CardFileKind ClassifyCardFile(const std::string& card_file) {
  const std::optional<int64_t> length = PlainFileLength(card_file);
  if (!length) return CardFileKind::kNoFile;
  if (!PlainFileLength(CatalogueFiles::Of(card_file).count)) return CardFileKind::kNoCountFile;
  if (*length % kSlotBytes != 0) return CardFileKind::kWrongLength;
  return CardFileKind::kCardFile;
}

CatalogueCheck CheckCatalogueFiles(const std::string& card_file) {
  const CatalogueFiles files = CatalogueFiles::Of(card_file);
  CatalogueCheck check;
  const std::optional<int64_t> count_length = PlainFileLength(files.count);
  const std::optional<int64_t> mark_length = PlainFileLength(files.mark);
  const std::optional<int64_t> card_length = PlainFileLength(files.card);
  if (!count_length) return {CatalogueFault::kCountMissing};
  if (!mark_length) return {CatalogueFault::kMarkMissing};
  if (!card_length) return {CatalogueFault::kCardMissing};
  for (const std::string* name : {&files.count, &files.mark, &files.card}) {
    if (!Readable(*name)) return {CatalogueFault::kUnreadable};
  }
  try {
    check.last_index = ReadLastIndex(card_file);
  } catch (const RunTimeError& error) {
    // Gone or changed in between counts as damaged; only an unreadable file says so.
    return {error.code == 5 ? CatalogueFault::kUnreadable : CatalogueFault::kCountDamaged};
  }
  if (check.last_index < 0) {
    check.fault = CatalogueFault::kEmpty;
    return check;
  }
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
  return ::access(DirectoryOf(files.count).c_str(), W_OK | X_OK) == 0;
}

}  // namespace bukiva
