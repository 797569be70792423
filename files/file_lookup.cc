// FileExists and ResolveFileName of catalogue_files.hh.
// Names are matched without regard to letter case, as the catalogues come from a system whose
// file names are not case-sensitive. Only the last component is folded; the directory part is
// used as given.
#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "files/catalogue_files.hh"

namespace bukiva {
namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string ResolveFileName(const std::string& name) {
  // A name with a NUL byte cannot reach the file system intact.
  if (name.empty() || name.find('\0') != std::string::npos) return name;
  if (IsRegularFile(name)) return name;

  const size_t slash = name.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  if (last.empty() || last == "." || last == "..") return name;

  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return name;
  // Several case variants may exist; take the smallest name so the choice does not depend on
  // directory order.
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view candidate = entry->d_name;
    if (!EqualIgnoringAsciiCase(candidate, last)) continue;
    const std::string path = directory + std::string(candidate);
    if (!IsRegularFile(path)) continue;
    if (best.empty() || path < best) best = path;
  }
  ::closedir(dir);
  return best.empty() ? name : best;
}

bool FileExists(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  // The name as given is the usual case: one stat, no second one after resolving.
  if (IsRegularFile(name)) return true;
  const std::string resolved = ResolveFileName(name);
  return resolved != name && IsRegularFile(resolved);
}

}  // namespace bukiva
