#include "files/catalogue_file_set.hh"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "files/catalogue_files.hh"
#include "files/posix_file.hh"
#include "files/run_time_error.hh"

namespace bukiva {

namespace {

void RenameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno(errno, "rename " + from);
}

}  // namespace

std::array<std::string, 3> CatalogueFileNames(const std::string& card_file) {
  return {card_file, CompanionName(card_file, "MAR"), CompanionName(card_file, "TAG")};
}

std::optional<FileId> IdOf(const std::string& name) {
  struct stat st;
  if (name.empty() || ::stat(ResolveFileName(name).c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

CatalogueFileIds IdsOfCatalogueFiles(const std::string& card_file) {
  const auto names = CatalogueFileNames(card_file);
  return {IdOf(names[0]), IdOf(names[1]), IdOf(names[2])};
}

bool SharesFiles(const CatalogueFileIds& open, const std::string& chosen) {
  for (const std::optional<FileId>& id : IdsOfCatalogueFiles(chosen)) {
    if (!id) continue;
    for (const std::optional<FileId>& own : open) {
      if (own && *own == *id) return true;
    }
  }
  return false;
}

// Each existing file is first moved to a hidden name beside it, and only when all are moved are
// they removed: a failure while moving puts back the ones moved, so the catalogue is there whole
// or gone whole. A file already missing is passed over.
void DeleteCatalogueFiles(const std::string& card_file) {
  std::vector<std::pair<std::string, std::string>> moved;  // name, hidden name
  try {
    for (const std::string& name : {card_file, CompanionName(card_file, "TAG"),
                                    CompanionName(card_file, "MAR")}) {
      if (!FileExists(name)) continue;
      const std::string existing = ResolveFileName(name);
      const size_t slash = existing.rfind('/');
      std::string aside =
          (slash == std::string::npos ? "" : existing.substr(0, slash + 1)) + ".bukiva-old-XXXXXX";
      std::optional<PosixFile> placeholder = PosixFile::TryCreateUnique(aside);
      if (!placeholder) ThrowErrno(errno, "delete " + existing);
      placeholder->Close();
      if (::rename(existing.c_str(), aside.c_str()) != 0) {
        const int err = errno;
        ::unlink(aside.c_str());
        ThrowErrno(err, "delete " + existing);
      }
      moved.emplace_back(existing, aside);
    }
  } catch (...) {
    for (auto file = moved.rbegin(); file != moved.rend(); ++file) {
      ::rename(file->second.c_str(), file->first.c_str());
    }
    throw;
  }
  for (const auto& [name, aside] : moved) {
    if (::unlink(aside.c_str()) != 0) ThrowErrno(errno, "delete " + name);
  }
}

RenameOutcome RenameCatalogueFiles(const std::string& card_file,
                                   const std::array<std::string, 3>& new_names) {
  const std::array<std::string, 3> old_names = CatalogueFileNames(card_file);
  std::array<std::string, 3> from;
  for (size_t i = 0; i < from.size(); ++i) {
    from[i] = ResolveFileName(old_names[i]);
    // Renaming onto another file would destroy it.
    if (FileExists(new_names[i]) && IdOf(new_names[i]) != IdOf(from[i])) {
      return RenameOutcome::kNameTaken;
    }
  }
  size_t done = 0;
  try {
    for (; done < from.size(); ++done) RenameFile(from[done], new_names[done]);
  } catch (const RunTimeError&) {
    while (done > 0) {
      --done;
      ::rename(new_names[done].c_str(), from[done].c_str());
    }
    throw;
  }
  return RenameOutcome::kRenamed;
}

}  // namespace bukiva
