/*
 * Locates the help file: the path of the running program yields the installed data directory,
 * which is searched only after the current directory.
 */
#include "menus/help_location.hh"

#include <unistd.h>

#include "files/catalogue_files.hh"
#include "menus/help_file.hh"

// Set by the build from the install directories; these defaults match GNUInstallDirs.
#ifndef BUKIVA_DATA_RELATIVE
#define BUKIVA_DATA_RELATIVE "../share/bukiva"
#endif
#ifndef BUKIVA_DATADIR
#define BUKIVA_DATADIR "/usr/local/share/bukiva"
#endif

namespace bukiva {

std::string InstalledDataDirectory() {
  std::string path(4096, '\0');
  // readlink adds no terminating zero and returns the length, so the buffer is cut to n bytes
  // below.
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return BUKIVA_DATADIR;
  path.resize(static_cast<size_t>(n));
  // With the default setting, /opt/bin/bukiva gives /opt/bin/../share/bukiva.
  return path.substr(0, path.rfind('/') + 1) + BUKIVA_DATA_RELATIVE;
}

std::string FindHelpFile(const std::string& installed_dir) {
  if (FileExists(kHelpFileName)) return ResolveFileName(kHelpFileName);
  if (installed_dir.empty()) return {};
  const std::string installed = installed_dir + "/" + kHelpFileName;
  if (FileExists(installed)) return ResolveFileName(installed);
  return {};
}

}  // namespace bukiva
