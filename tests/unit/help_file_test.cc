// The help file reader against hand-made files, and the shipped help text against the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "menus/help_file.hh"
#include "text/cp437.hh"

namespace bukiva {
namespace {

HelpTopic Read(const std::string& file, int major, int minor) {
  std::istringstream in(file);
  return ReadHelpTopic(in, major, minor);
}

TEST(HelpKeyTest, RightAlignsBothNumbers) {
  EXPECT_EQ(HelpKey(1, 3), " 1 3");
  EXPECT_EQ(HelpKey(0, 5), " 0 5");
  EXPECT_EQ(HelpKey(4, 10), " 410");
}

TEST(EndsHelpTopicTest, FirstTwoCharactersAsAWholeNumber) {
  struct Case {
    const char* line;
    bool ends;
  };
  const Case cases[] = {
      {" 1 3", true},  {" 410", true},    {"99 ---", true}, {"12abc", true}, {"-1", true},
      {" 0 4", false}, {"00", false},     {"", false},      {" ", false},   {"Text", false},
      {"4a", false},   {"  5", false},    {"x1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(EndsHelpTopic(c.line), c.ends) << '"' << c.line << '"';
}

const char* const kFile =
    " 1 1\r\n"
    "Laden\r\n"
    "first body line\r\n"
    "second body line\r\n"
    " 1 2\r\n"
    "Neu\r\n"
    "runs on\r\n"
    " 0 4\r\n"
    "Menu four\r\n"
    "body of four\r\n"
    " 410\r\n"
    "Ten\r\n"
    "ten body\r\n"
    " 9 9\r\n"
    "Last\r\n"
    "last body\r\n"
    "final line\r\n";

TEST(ReadHelpTopicTest, BodyEndsBeforeTheNextNonZeroKey) {
  const HelpTopic t = Read(kFile, 1, 1);
  EXPECT_EQ(t.title, "Laden");
  EXPECT_EQ(t.body, (std::vector<std::string>{"first body line", "second body line"}));
}

TEST(ReadHelpTopicTest, KeyWithMajorZeroDoesNotEndTheTopicBefore) {
  const HelpTopic t = Read(kFile, 1, 2);
  EXPECT_EQ(t.title, "Neu");
  EXPECT_EQ(t.body, (std::vector<std::string>{"runs on", " 0 4", "Menu four", "body of four"}));
  // The major-0 topic itself is found under its own key.
  EXPECT_EQ(Read(kFile, 0, 4).body, std::vector<std::string>{"body of four"});
}

TEST(ReadHelpTopicTest, TwoDigitMinorKey) {
  const HelpTopic t = Read(kFile, 4, 10);
  EXPECT_EQ(t.title, "Ten");
  EXPECT_EQ(t.body, std::vector<std::string>{"ten body"});
}

TEST(ReadHelpTopicTest, TitleBeginningWithANumberGivesAnEmptyBody) {
  const HelpTopic u = Read(" 3 1\n12 Monate\nnot shown\n 3 2\n", 3, 1);
  EXPECT_EQ(u.title, "12 Monate");
  EXPECT_TRUE(u.body.empty());
}

TEST(ReadHelpTopicTest, TheFilesLastLineIsNeverShown) {
  const HelpTopic t = Read(kFile, 9, 9);
  EXPECT_EQ(t.title, "Last");
  EXPECT_EQ(t.body, std::vector<std::string>{"last body"});
  // Without a final line end as well.
  EXPECT_EQ(Read(" 1 1\nT\nshown\nhidden", 1, 1).body, std::vector<std::string>{"shown"});
}

TEST(ReadHelpTopicTest, MissingKeyGivesEmptyTitleAndBody) {
  const HelpTopic t = Read(kFile, 2, 4);
  EXPECT_EQ(t.title, "");
  EXPECT_TRUE(t.body.empty());
  // A key on the last line: no title to read.
  EXPECT_EQ(Read("x\n 2 4", 2, 4).title, "");
  EXPECT_EQ(Read("", 1, 1).title, "");
}

TEST(ReadHelpTopicTest, KeyIsComparedOnTheFirstFourCharactersOnly) {
  const HelpTopic t = Read(" 1 1 Kommentar\nTitel\nText\n 1 2\n", 1, 1);
  EXPECT_EQ(t.title, "Titel");
  EXPECT_EQ(t.body, std::vector<std::string>{"Text"});
  EXPECT_EQ(Read(" 1 \nT\n", 1, 1).title, "");  // three characters never match
}

TEST(ReadHelpTopicTest, LinesAreCutToFiftyCharacters) {
  const std::string sixty(60, 'a');
  const HelpTopic t = Read(" 1 1\n" + std::string(55, 'T') + "\n" + sixty + "\n 1 2\n", 1, 1);
  ASSERT_EQ(t.body.size(), 1u);
  EXPECT_EQ(t.body[0], std::string(50, 'a'));
  // The title is also cut so that it fits the window's top frame.
  EXPECT_EQ(t.title, std::string(36, 'T'));
}

TEST(ReadHelpTopicTest, LongTopicIsCutAfterElevenBodyLines) {
  std::string file = " 1 1\nTitel\n";
  for (int i = 0; i < 30; ++i) file += "line " + std::to_string(i) + "\n";
  file += " 1 2\n";
  const HelpTopic t = Read(file, 1, 1);
  ASSERT_EQ(t.body.size(), 11u);
  EXPECT_EQ(t.body.front(), "line 0");
  EXPECT_EQ(t.body.back(), "line 10");
}

// The shipped help text: every topic of the menus is there, fits the window and ends where the
// next topic begins.
TEST(ShippedHelpTextTest, EveryTopicFitsTheWindow) {
  const auto source = std::filesystem::path(BUKIVA_SOURCE_DIR) / "data/help.txt";
  std::ifstream in(source, std::ios::binary);
  ASSERT_TRUE(in) << source;
  std::stringstream utf8;
  utf8 << in.rdbuf();
  const std::string file = Cp(utf8.str());

  std::vector<std::string> lines;
  std::istringstream whole(utf8.str());
  for (std::string line; std::getline(whole, line);) {
    EXPECT_EQ(Utf8FromCp437(Cp(line)), line) << "characters outside code page 437";
    lines.push_back(Cp(line));
    EXPECT_LE(lines.back().size(), kHelpLineLength) << line;  // nothing is cut off
  }
  const int items[] = {7, 6, 4, 9, 10, 5, 4};  // topics per major number, 0 = the menu bar
  for (int major = 0; major <= 6; ++major) {
    for (int minor = 1; minor <= items[major]; ++minor) {
      SCOPED_TRACE(HelpKey(major, minor));
      const HelpTopic t = Read(file, major, minor);
      EXPECT_FALSE(t.title.empty());
      EXPECT_LE(t.title.size(), kHelpTitleLength);
      EXPECT_FALSE(t.body.empty());
      // A topic that ran on into the next would hold its key line.
      for (const std::string& line : t.body) EXPECT_NE(line.substr(0, 2), " 0") << line;
      // The whole body fits the window: count it in the file, past the reader's cut.
      size_t key = 0;
      while (key < lines.size() && lines[key].substr(0, 4) != HelpKey(major, minor)) ++key;
      size_t end = key + 2;
      while (end < lines.size() && !EndsHelpTopic(lines[end])) ++end;
      EXPECT_LT(end, lines.size()) << "the file must end with a line that closes the topic";
      EXPECT_LE(end - key - 2, kHelpBodyLines);
    }
  }
}

}  // namespace
}  // namespace bukiva
