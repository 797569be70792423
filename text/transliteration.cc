#include "text/transliteration.hh"

#include <iconv.h>
#include <locale.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include "text/cp437.hh"

namespace bukiva {
namespace {

// glibc transliterates by the tables of the current locale; the C locale has none, so its
// conversion runs under C.UTF-8 (or the user's locale when that is missing). An iconv handle
// keeps state between calls, hence the lock.
class GlibcAscii {
 public:
  GlibcAscii() {
    locale_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    const locale_t previous = locale_ ? uselocale(locale_) : static_cast<locale_t>(0);
    handle_ = iconv_open("ASCII//TRANSLIT", "UTF-8");
    if (locale_) uselocale(previous);
  }
  ~GlibcAscii() {
    if (handle_ != reinterpret_cast<iconv_t>(-1)) iconv_close(handle_);
    if (locale_) freelocale(locale_);
  }
  GlibcAscii(const GlibcAscii&) = delete;
  GlibcAscii& operator=(const GlibcAscii&) = delete;

  // The ASCII stand-in of one character; empty when there is none.
  std::string Of(char32_t ch) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) return {};
    std::string in;
    AppendUtf8(in, ch);
    char out[32];
    char* in_ptr = in.data();
    size_t in_left = in.size();
    char* out_ptr = out;
    size_t out_left = sizeof out;
    const std::lock_guard<std::mutex> hold(lock_);
    const locale_t previous = locale_ ? uselocale(locale_) : static_cast<locale_t>(0);
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    const size_t result = iconv(handle_, &in_ptr, &in_left, &out_ptr, &out_left);
    if (locale_) uselocale(previous);
    if (result == static_cast<size_t>(-1)) return {};
    const std::string ascii(out, out_ptr);
    // glibc's own sign for "no stand-in".
    return ascii == "?" ? std::string() : ascii;
  }

 private:
  std::mutex lock_;
  locale_t locale_ = static_cast<locale_t>(0);
  iconv_t handle_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace

struct Transliteration::Engines {
  std::unique_ptr<icu::Transliterator> icu;  // null when ICU has no such transliterator
  mutable GlibcAscii glibc;  // locks itself
};

Transliteration::Transliteration() = default;
Transliteration::~Transliteration() = default;

const Transliteration::Engines& Transliteration::Built() const {
  std::call_once(built_, [this] {
    auto engines = std::make_unique<Engines>();
    UErrorCode status = U_ZERO_ERROR;
    engines->icu.reset(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) engines->icu.reset();
    engines_ = std::move(engines);
  });
  return *engines_;
}

std::string Transliteration::Ascii(std::u32string_view text) const {
  const Engines& engines = Built();
  icu::UnicodeString latin = icu::UnicodeString::fromUTF32(
      reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
  if (engines.icu) engines.icu->transliterate(latin);
  std::string out;
  for (int32_t i = 0; i < latin.length(); i = latin.moveIndex32(i, 1)) {
    const UChar32 ch = latin.char32At(i);
    if (ch >= 0x20 && ch < 0x7F) {
      out += static_cast<char>(ch);
      continue;
    }
    // What ICU leaves alone (currency and other signs) may have a stand-in in glibc's tables.
    std::string stand_in;
    for (char c : engines.glibc.Of(static_cast<char32_t>(ch))) {
      if (c >= 0x20 && c < 0x7F) stand_in += c;
    }
    out += stand_in.empty() ? "?" : stand_in;
  }
  return out;
}

}  // namespace bukiva
