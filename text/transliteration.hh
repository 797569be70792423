// Latin letters for text that code page 437 cannot hold: ICU's "Any-Latin; Latin-ASCII" for
// words of other scripts and for single letters, glibc's tables for the symbols ICU leaves
// alone ("€" to "EUR").
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace bukiva {

// Building ICU's transliterator takes a tenth of a second or more, so it is built once, on
// the first text that needs it, and kept in this object by whoever converts many values (an
// import, a look-up). ICU's transliterators are stateless: one object serves several threads.
class Transliteration {
 public:
  Transliteration();
  ~Transliteration();
  Transliteration(const Transliteration&) = delete;
  Transliteration& operator=(const Transliteration&) = delete;

  // Printable ASCII for the characters: a word of another script as a whole ("Война" gives
  // "Vojna"), or one character. "?" stands for a character that has no stand-in.
  std::string Ascii(std::u32string_view text) const;

 private:
  struct Engines;
  const Engines& Built() const;

  mutable std::once_flag built_;
  mutable std::unique_ptr<Engines> engines_;
};

}  // namespace bukiva
