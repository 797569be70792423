#include "installer/source_directory.hh"

#include <filesystem>

#include "installer/copy_list.hh"

namespace bukiva {
namespace {

// The installed bin directory holds the program too, so only the data files tell a
// distribution directory from it.
bool HoldsDeliveredData(const std::string& directory) {
  for (const DeliveredFile& file : CopyList()) {
    if (file.local == "bukiva") continue;
    if (FindInDirectory(directory, file.local)) return true;
  }
  return false;
}

}  // namespace

std::string ChooseSourceDirectory(const std::string& program_dir,
                                  std::string_view installed_relative) {
  if (HoldsDeliveredData(program_dir)) return program_dir;
  // The program's path has its links resolved, so "bin/.." may be folded for the copy lines.
  std::string installed =
      std::filesystem::path(JoinPath(program_dir, installed_relative)).lexically_normal();
  if (installed.size() > 1 && installed.back() == '/') installed.pop_back();
  if (HoldsDeliveredData(installed)) return installed;
  return program_dir;
}

}  // namespace bukiva
