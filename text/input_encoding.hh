// The encodings an imported file may come in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bukiva {

enum class InputEncoding {
  kAuto,    // UTF-8 when the file is valid UTF-8 (or has a UTF-16 byte-order mark), else cp1252
  kUtf8,
  kCp1252,  // Windows-1252, what spreadsheets on Windows save as "CSV"
  kLatin1,  // ISO 8859-1
  kCp437,   // the PC's own code page
};

// "utf-8", "cp1252", "latin1", "cp437" and their common other spellings ("UTF8",
// "windows-1252", "iso-8859-1", "ibm437"); nothing for any other name.
std::optional<InputEncoding> EncodingByName(std::string_view name);

struct DecodedText {
  std::string utf8;
  std::string note;  // German; what the guess decided, empty when there is nothing to say
};

// The bytes as UTF-8. A byte the encoding does not define (five in cp1252) stays as it is, an
// invalid byte that the import drops and shows as \xNN.
DecodedText DecodeInput(std::string bytes, InputEncoding encoding);

bool IsValidUtf8(std::string_view text);

}  // namespace bukiva
