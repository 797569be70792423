// A catalogue's state as the crash and fault tests compare it: which of the three files exist,
// the count, the card slots up to it and the mark words up to it, for each base name.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

namespace bukiva::test {

std::string CatalogueState(const std::filesystem::path& dir,
                           std::initializer_list<const char*> bases);

}  // namespace bukiva::test
