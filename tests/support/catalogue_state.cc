/*
 * Flattens catalogues into one string, so that two states can be compared with a plain equality.
 * Missing files show as dashes and missing mark records as question marks, while card and mark
 * data past the last index in the TAG file is left out.
 */
#include "tests/support/catalogue_state.hh"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "files/card_record.hh"

namespace bukiva::test {
namespace {

std::string WholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string CatalogueState(const std::filesystem::path& dir,
                           std::initializer_list<const char*> bases) {
  namespace fs = std::filesystem;
  std::string state;
  for (const std::string base : bases) {
    state += "|" + base + ":";
    for (const char* ext : {"BIB", "TAG", "MAR"}) {
      state += fs::exists(dir / (base + "." + ext)) ? ext : "---";
    }
    // Without the last index there is no telling how many slots count.
    if (!fs::exists(dir / (base + ".TAG"))) continue;
    const std::string tag = WholeFile(dir / (base + ".TAG"));
    const int last = std::atoi(tag.c_str());
    state += tag;
    const std::string bib = WholeFile(dir / (base + ".BIB"));
    const std::string mar = WholeFile(dir / (base + ".MAR"));
    // An index of 1 takes two slots; substr returns fewer bytes when the file is shorter.
    state += bib.substr(0, static_cast<size_t>(last + 1) * kSlotBytes);
    for (int k = 0; k <= last; ++k) {
      const size_t at = static_cast<size_t>(k) * kMarkRecordBytes;
      state += at < mar.size() ? mar.substr(at, 2) : "??";
    }
  }
  return state;
}

}  // namespace bukiva::test
