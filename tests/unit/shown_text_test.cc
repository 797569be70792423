/*
 * Checks how text of unknown content is made fit to show: readable UTF-8 passes unchanged, while
 * control characters, direction overrides and invalid bytes become visible escapes. Long values
 * are cut at a limit and end in three dots.
 */
#include "text/shown_text.hh"

#include <gtest/gtest.h>

#include <string>

namespace bukiva {
namespace {

TEST(ShownTextTest, ControlsAndForeignBytesAreWrittenOut) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"Fontane, Theodor: Effi Briest", "Fontane, Theodor: Effi Briest"},
      {"Bücher für 5 €", "Bücher für 5 €"},
      {"\x1b]52;c;SGFjaw==\x07", "\\x1B]52;c;SGFjaw==\\x07"},
      {std::string("vor\0nach", 8), "vor\\x00nach"},
      {"Zeile\r\nneu\x7f", "Zeile\\x0D\\x0Aneu\\x7F"},
      {"\xc2\x9b" "2J", "\\x9B2J"},                   // C1 CSI
      {"abc\xe2\x80\xae" "fdp.exe", "abc\\u202Efdp.exe"},  // right-to-left override
      {"Latin-1 \xfc and cut \xe2\x82", "Latin-1 \\xFC and cut \\xE2\\x82"},
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},  // a surrogate is no character
  };
  for (const Case& c : cases) EXPECT_EQ(ShownText(c.text), c.shown) << c.shown;
}

TEST(ShownTextTest, LongValuesAreShortenedWithoutReadingThemWhole) {
  EXPECT_EQ(ShownText(std::string(60, 'a')), std::string(60, 'a'));
  EXPECT_EQ(ShownText(std::string(61, 'a')), std::string(60, 'a') + "...");
  // Characters are counted, not bytes; an escape counts as the letters it shows.
  EXPECT_EQ(ShownText(std::string(100, '\x1b'), 8), "\\x1B\\x1B...");
  std::string umlauts;
  for (int i = 0; i < 70; ++i) umlauts += "ä";
  // Sixty umlauts of two bytes each and the three dots make 123 bytes.
  EXPECT_EQ(ShownText(umlauts).size(), 60 * 2 + 3);
  // Sixty letters, three dots and the two quotation marks.
  EXPECT_EQ(Quoted(std::string(1 << 24, 'x')).size(), 60u + 3 + 2);
  EXPECT_EQ(ShownMessage(std::string(200, 'x')), std::string(200, 'x'));
}

}  // namespace
}  // namespace bukiva
