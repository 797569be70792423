#include "files/file_replace.hh"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "files/catalogue_files.hh"
#include "files/posix_file.hh"
#include "files/run_time_error.hh"

namespace bukiva {
namespace {

void SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // best effort: the rename itself has happened
  ::fsync(fd);
  ::close(fd);
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

std::string DirectoryPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

void ReplaceFile(const std::string& name, std::string_view text, bool durable) {
  PreparedReplacement(name, text, durable).Commit();
}

PreparedReplacement::PreparedReplacement(const std::string& name, std::string_view text,
                                         bool durable)
    : durable_(durable) {
  target_ = ResolveFileName(name);
  if (target_.empty() || target_.find('\0') != std::string::npos) {
    throw RunTimeError(3, "bad file name");
  }
  // Through a symbolic link: the file it points to is replaced, and the link stays.
  if (char* real = ::realpath(target_.c_str(), nullptr)) {
    target_ = real;
    ::free(real);
  }

  struct stat old;
  const bool exists = ::stat(target_.c_str(), &old) == 0;
  if (exists && ::access(target_.c_str(), W_OK) != 0) ThrowErrno(errno, "write " + target_);
  // The replacement would be a new file of ours: a file with more names (hard links) or of
  // another owner (a catalogue shared in a group) is written in place, so it stays one file
  // with its owner, group and links.
  if (exists && (old.st_nlink > 1 || old.st_uid != ::geteuid())) {
    text_ = text;
    return;
  }
  const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());

  std::string temp_name = DirectoryPart(target_) + ".bukiva-new-XXXXXX";
  std::optional<PosixFile> temp = PosixFile::TryCreateUnique(temp_name);
  if (!temp && errno == EACCES && exists) {
    text_ = text;
    return;
  }
  if (!temp) ThrowErrno(errno, "create " + temp_name);
  try {
    if (::fchmod(temp->fd(), mode) != 0) ThrowErrno(errno, "chmod " + temp_name);
    temp->WriteAll(text.data(), text.size(), 0);
    if (durable) temp->Sync();
    temp->Close();
  } catch (...) {
    temp.reset();
    ::unlink(temp_name.c_str());
    throw;
  }
  temp_name_ = temp_name;
}

PreparedReplacement::~PreparedReplacement() {
  if (!committed_ && !temp_name_.empty()) ::unlink(temp_name_.c_str());
}

void PreparedReplacement::Commit() {
  if (temp_name_.empty()) {
    PosixFile file = PosixFile::OpenExisting(target_, O_WRONLY);
    file.WriteAll(text_.data(), text_.size(), 0);
    // The number now reads as the new one, whatever is cut or flushed after it.
    committed_ = true;
    file.Truncate(static_cast<int64_t>(text_.size()));
    if (durable_) file.Sync();
    file.Close();
    return;
  }
  if (::rename(temp_name_.c_str(), target_.c_str()) != 0) {
    ThrowErrno(errno, "rename over " + target_);  // the destructor removes the temporary file
  }
  committed_ = true;
  if (durable_) {
    const std::string directory = DirectoryPart(target_);
    SyncDirectory(directory.empty() ? "." : directory);
  }
}

}  // namespace bukiva
