// Entry points of the fuzz targets. Each takes any bytes; none may crash, hang or leak.
// The fuzzers call them from libFuzzer; the regression test replays the kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bukiva::fuzz {

void CardSlot(const uint8_t* data, size_t size);
void CountFile(const uint8_t* data, size_t size);
void Profile(const uint8_t* data, size_t size);
void HelpFile(const uint8_t* data, size_t size);
void KeyDecoderInput(const uint8_t* data, size_t size);
void CsvReader(const uint8_t* data, size_t size);
void JsonReader(const uint8_t* data, size_t size);
void BibtexReader(const uint8_t* data, size_t size);
void MarcXmlReader(const uint8_t* data, size_t size);
void OpenLibraryReader(const uint8_t* data, size_t size);

using Target = void (*)(const uint8_t*, size_t);
struct NamedTarget {
  const char* name;  // also the folder of its kept inputs under tests/fuzz/regressions
  Target run;
};
inline constexpr NamedTarget kTargets[] = {
    {"card_slot", CardSlot},     {"count_file", CountFile},
    {"profile", Profile},        {"help_file", HelpFile},
    {"key_decoder", KeyDecoderInput},
    {"csv_reader", CsvReader},   {"json_reader", JsonReader},
    {"bibtex_reader", BibtexReader},
    {"marc_xml_reader", MarcXmlReader}, {"open_library_reader", OpenLibraryReader},
};

}  // namespace bukiva::fuzz
