#include "files/file_replace.hh"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "files/catalogue_files.hh"
#include "files/hidden_file.hh"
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

  std::string temp_name;
  std::optional<PosixFile> temp = CreateHiddenFile(target_, claim_, temp_name);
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
  claim_.Release();
  if (durable_) {
    const std::string directory = DirectoryPart(target_);
    SyncDirectory(directory.empty() ? "." : directory);
  }
}

namespace {

// The absolute name of a file that may not exist yet: its directory resolved, a symbolic link
// followed to the file it points to.
std::string AbsoluteTarget(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) {
    throw RunTimeError(3, "bad file name");
  }
  if (char* real = ::realpath(name.c_str(), nullptr)) {
    std::string resolved = real;
    ::free(real);
    return resolved;
  }
  const std::string directory = DirectoryPart(name);
  char* real = ::realpath(directory.empty() ? "." : directory.c_str(), nullptr);
  if (real == nullptr) ThrowErrno(errno, "find the directory of " + name);
  std::string resolved = real;
  ::free(real);
  if (resolved.back() != '/') resolved += '/';
  return resolved + name.substr(directory.size());
}

}  // namespace

FileReplacer::FileReplacer(const std::string& name) : target_(AbsoluteTarget(name)) {
  struct stat old;
  const bool exists = ::stat(target_.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) ThrowErrno(EISDIR, "replace " + target_);
  if (exists && !S_ISREG(old.st_mode)) {
    // PosixFile keeps to plain files; a FIFO's open waits for its reader, as the user asked.
    stream_fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (stream_fd_ < 0) ThrowErrno(errno, "open " + target_);
    return;
  }
  if (exists && ::access(target_.c_str(), W_OK) != 0) ThrowErrno(errno, "write " + target_);
  const bool in_place = exists && (old.st_nlink > 1 || old.st_uid != ::geteuid());
  if (!in_place) {
    std::string temp_name;
    file_ = CreateHiddenFile(target_, claim_, temp_name);
    if (file_) {
      temp_name_ = temp_name;
      const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
      if (::fchmod(file_->fd(), mode) != 0) {
        const int err = errno;
        file_.reset();
        ::unlink(temp_name_.c_str());
        ThrowErrno(err, "chmod " + temp_name_);
      }
      return;
    }
    if (errno != EACCES || !exists) ThrowErrno(errno, "create " + temp_name);
  }
  file_.emplace(PosixFile::OpenExisting(target_, O_WRONLY));
}

FileReplacer::~FileReplacer() {
  if (stream_fd_ >= 0) ::close(stream_fd_);
  if (committed_) return;
  file_.reset();
  if (!temp_name_.empty()) ::unlink(temp_name_.c_str());
}

void FileReplacer::Commit() {
  if (stream_fd_ >= 0) {
    const int fd = std::exchange(stream_fd_, -1);
    committed_ = true;
    if (::close(fd) != 0) ThrowErrno(errno, "close " + target_);
    return;
  }
  if (temp_name_.empty()) {
    // Written over in place: what follows the new contents is the old file's tail.
    const off_t end = ::lseek(file_->fd(), 0, SEEK_CUR);
    if (end < 0) ThrowErrno(errno, "seek in " + target_);
    file_->Truncate(end);
    file_->Sync();
    file_->Close();
    committed_ = true;
    return;
  }
  file_->Sync();
  file_->Close();
  if (::rename(temp_name_.c_str(), target_.c_str()) != 0) {
    ThrowErrno(errno, "rename over " + target_);  // the destructor removes the temporary file
  }
  committed_ = true;
  claim_.Release();
  SyncDirectory(DirectoryPart(target_));
}

}  // namespace bukiva
