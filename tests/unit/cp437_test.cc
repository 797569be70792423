/*
 * Pins the code page 437 conversions by exact values: code to character and back, whole strings to
 * and from UTF-8, and the plain substitutes for single codes. The string conversions are checked
 * against the same codes as the single-character lookups. Characters without a code and malformed
 * UTF-8 must drop out silently while the text around them survives.
 */
#include "text/cp437.hh"

#include <gtest/gtest.h>

namespace bukiva {
namespace {

TEST(Cp437, TableEntries) {
  const std::pair<int, char32_t> cases[] = {
      {0, U' '},   {1, U'☺'},        {13, U'♪'},  {27, U'←'},  {31, U'▼'},  {32, U' '},
      {65, U'A'},  {127, U'⌂'},      {129, U'ü'}, {132, U'ä'}, {142, U'Ä'}, {148, U'ö'},
      {153, U'Ö'}, {154, U'Ü'},      {225, U'ß'}, {176, U'░'}, {177, U'▒'}, {178, U'▓'},
      {179, U'│'}, {196, U'─'},      {201, U'╔'}, {217, U'┘'}, {219, U'█'}, {251, U'√'},
      {254, U'■'}, {255, U'\u00A0'},
  };
  for (auto [code, ch] : cases) EXPECT_EQ(Cp437ToUnicode(code), ch) << code;
}

TEST(Cp437, EveryCodeRoundTrips) {
  // Starts at 1 because codes 0 and 32 both decode to a space, and the way back can give only one
  // of them.
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(code)), code) << code;
    const std::string one(1, static_cast<char>(code));
    EXPECT_EQ(Cp437FromUtf8(Utf8FromCp437(one)), one) << code;
  }
}

TEST(Cp437, ReverseLookupExtras) {
  // Code 225 decodes to ß, yet β must find it too: two characters share one code in this
  // direction.
  EXPECT_EQ(UnicodeToCp437(U'β'), 225);
  EXPECT_EQ(UnicodeToCp437(U'\r'), 13);  // controls stay themselves
  EXPECT_EQ(UnicodeToCp437(U'\x1b'), 27);
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\U0001F600'), std::nullopt);
}

TEST(Cp437, ProgramTexts) {
  EXPECT_EQ(Cp("Ungültiges"), "Ung\x81ltiges");
  // The expected literal is split after \xE1 because a hex escape takes in every hex digit that
  // follows, and the e of "Größe" is one.
  EXPECT_EQ(Cp("Größe <─┘"),
            "Gr\x94\xE1"
            "e <\xC4\xD9");
  EXPECT_EQ(Cp("Preis: 5 €"), "Preis: 5 ");  // no code for the euro sign: dropped
  EXPECT_EQ(Utf8FromCp437("\x8E\x99\x9A"), "ÄÖÜ");
}

TEST(Cp437, InvalidUtf8IsSkipped) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\xFF"
       "b",
       "ab"},  // never a lead byte
      {"a\x80"
       "b",
       "ab"},          // stray continuation byte
      {"a\xC3", "a"},  // cut off at the end
      {"\xC3"
       "A",
       "A"},  // lead byte without its continuation
      {"\xC0\xAF"
       "x",
       "x"},  // overlong slash
      {"\xED\xA0\x80"
       "y",
       "y"},  // surrogate
      {"\xF4\x90\x80\x80"
       "z",
       "z"},  // above U+10FFFF
      {"\xE2\x94"
       "\xC3\xA4",
       "\x84"},  // cut sequence, then a valid ä
  };
  for (const auto& [utf8, cp437] : cases) EXPECT_EQ(Cp437FromUtf8(utf8), cp437);
}

TEST(Cp437, NextUtf8ReadsFourByteCharacters) {
  const std::string text =
      "\xF0\x9F\x98\x80"
      "A";
  // NextUtf8 moves pos past what it read: from 0 to 4, then to 5, the end of the text, where it
  // returns nullopt.
  size_t pos = 0;
  EXPECT_EQ(NextUtf8(text, pos), U'\U0001F600');
  EXPECT_EQ(pos, 4u);
  EXPECT_EQ(NextUtf8(text, pos), U'A');
  EXPECT_EQ(NextUtf8(text, pos), std::nullopt);
}

TEST(Cp437Fallback, LinesShadesAndLetters) {
  struct Case {
    int code;
    // acs is the letter that draws the shape in the VT100 line-drawing set, 0 where none is given;
    // double lines share the letters of single ones.
    char ascii, acs;
  };
  const Case cases[] = {
      {196, '-', 'q'}, {205, '-', 'q'}, {179, '|', 'x'}, {186, '|', 'x'}, {218, '+', 'l'},
      {201, '+', 'l'}, {191, '+', 'k'}, {187, '+', 'k'}, {192, '+', 'm'}, {200, '+', 'm'},
      {217, '+', 'j'}, {188, '+', 'j'}, {195, '+', 't'}, {180, '+', 'u'}, {194, '+', 'w'},
      {193, '+', 'v'}, {197, '+', 'n'}, {206, '+', 'n'}, {176, '#', 'h'}, {177, '#', 'a'},
      {219, '#', '0'}, {24, '^', '-'},  {25, 'v', '.'},  {132, 'a', 0},   {154, 'U', 0},
      {225, 's', 0},   {'A', 'A', 0},   {0, ' ', 0},     {255, ' ', 0},
  };
  for (const Case& c : cases) {
    const Fallback f = Cp437Fallback(c.code);
    EXPECT_EQ(f.ascii, c.ascii) << c.code;
    EXPECT_EQ(f.acs, c.acs) << c.code;
  }
  // The table names only some codes; this holds all 256 to a printable ASCII character, 32 to 126.
  for (int code = 0; code < 256; ++code) {
    const char ascii = Cp437Fallback(code).ascii;
    EXPECT_TRUE(ascii >= 32 && ascii < 127) << code;
  }
}

}  // namespace
}  // namespace bukiva
