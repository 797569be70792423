// The printed texts and the spooler's view of them.
#include "printing/print_text.hh"

#include <gtest/gtest.h>

#include "printing/printer.hh"
#include "printing/spool_process.hh"
#include "text/cp437.hh"

namespace bukiva {
namespace {

TEST(TitleLine, IsCutTo79Characters) {
  std::string line;
  TitleLine(std::string(50, 'a'), std::string(50, 'b'), line);
  // 50 letters, the comma and 28 letters make 79; the cut falls in the second part.
  EXPECT_EQ(line, std::string(50, 'a') + "," + std::string(28, 'b'));
  TitleLine("", "", line);
  EXPECT_EQ(line, ",");
  TitleLine(Cp("Böll"), "Irisches Tagebuch", line);
  EXPECT_EQ(line, Cp("Böll,Irisches Tagebuch"));
}

TEST(CardBlockLine, NumberWithoutBlanksAndUmlautLabelsInCodePage437) {
  CardRecord card;
  card.fields[kReturnDate] = "1.4.93";
  card.fields[kRemark2] = "zweite";
  const CardFields fields = FieldsOfCard(card);
  std::string line;
  CardBlockLine(fields, 200001, 1, line);
  EXPECT_EQ(line, "    Datensatz.....: 200001");
  CardBlockLine(fields, 1, 16, line);
  // The literal is split after \x81 because a hex escape takes in the hex digits that follow, and
  // the c of "ckgabetermin" is one.
  EXPECT_EQ(line,
            "    R\x81"
            "ckgabetermin: 1.4.93");
  CardBlockLine(fields, 1, 23, line);
  // The second remark has no label here; 20 blanks put its text in the same column as the values
  // above.
  EXPECT_EQ(line, std::string(20, ' ') + "zweite");
}

TEST(SpoolerText, IsUtf8WithLfAndFormFeeds) {
  // Carriage returns go, form feeds stay, and code page bytes become UTF-8.
  EXPECT_EQ(SpoolerText(Cp("Tür\r\n\f\r\nß\r\n")), "Tür\n\f\nß\n");
}

TEST(SplitCommandWords, BlanksSeparateQuotesKeep) {
  struct Case {
    const char* command;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"lp", {"lp"}},
      {"  lp   -d\tPDF ", {"lp", "-d", "PDF"}},
      {"lp -t 'Meine Liste' -o\"x y\"", {"lp", "-t", "Meine Liste", "-ox y"}},
      {"lp ''", {"lp", ""}},
      {"", {}},
  };
  // Quotes join with what touches them, so -o"x y" becomes the one word -ox y, and '' still yields
  // an empty word.
  for (const Case& c : cases) EXPECT_EQ(SplitCommandWords(c.command), c.words) << c.command;
}

TEST(CommandFound, SearchesPathOrTakesAPath) {
  EXPECT_TRUE(CommandFound({"sh"}));
  EXPECT_TRUE(CommandFound({"/bin/sh", "-c", "x"}));
  EXPECT_FALSE(CommandFound({"no-such-spooler-bukiva"}));
  // An existing file is not enough; it must be executable.
  EXPECT_FALSE(CommandFound({"/etc/passwd"}));
  EXPECT_FALSE(CommandFound({}));
}

}  // namespace
}  // namespace bukiva
