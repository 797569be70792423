/*
 * Tests how a session's catalogue name, current card and colours travel to the profile file and
 * back. FormatProfile and ParseProfile are checked on plain strings, ReadProfile and WriteProfile
 * on files in a temporary directory. Most reading tests start from Untouched(), so that a value
 * left alone can be told from one that was set. The last tests cover the path under which a
 * catalogue in another directory is stored.
 */
#include "files/profile.hh"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.hh"
#include "tests/support/unprivileged.hh"

namespace bukiva {
namespace {

using test::TempDir;
using test::UnprivilegedWhenRoot;

CatalogueSession SampleSession() {
  CatalogueSession session;
  session.catalogue_name = "BUKIVA.BIB";
  session.current_card = 17;
  // The order is menu foreground, menu background, message foreground, message background, shadow.
  session.colours = {1, 7, 14, 4, 0};
  return session;
}

// A session whose every profile value differs from what a parse could produce by accident.
CatalogueSession Untouched() {
  CatalogueSession session;
  session.catalogue_name = "OLD.BIB";
  session.current_card = 99;
  session.colours = {9, 9, 9, 9, 9};
  return session;
}

// Flat copy of the profile's values, so that a case can list its expected result in one brace
// initialiser. ValuesOf fills it by position, so both must keep the same order.
struct Values {
  std::string name;
  int32_t card;
  int menu_fore, menu_back, msg_fore, msg_back, shadow;
};

Values ValuesOf(const CatalogueSession& s) {
  return {s.catalogue_name,
          s.current_card,
          s.colours.menu_foreground,
          s.colours.menu_background,
          s.colours.message_foreground,
          s.colours.message_background,
          s.colours.shadow};
}

// Compares value by value, so a failure names the one that differs.
void ExpectValues(const CatalogueSession& s, const Values& v) {
  EXPECT_EQ(s.catalogue_name, v.name);
  EXPECT_EQ(s.current_card, v.card);
  EXPECT_EQ(s.colours.menu_foreground, v.menu_fore);
  EXPECT_EQ(s.colours.menu_background, v.menu_back);
  EXPECT_EQ(s.colours.message_foreground, v.msg_fore);
  EXPECT_EQ(s.colours.message_background, v.msg_back);
  EXPECT_EQ(s.colours.shadow, v.shadow);
}

TEST(ProfileTest, FormatIsByteExact) {
  EXPECT_EQ(FormatProfile(SampleSession()),
            "BUKIVA 1.0   Profildatei\r\n"
            ".WORKFILE:BUKIVA.BIB\r\n"
            ".KARTE   :17\r\n"
            ".MENUFORE:1\r\n"
            ".MENUBACK:7\r\n"
            ".MSGWFORE:14\r\n"
            ".MSGWBACK:4\r\n"
            ".SCHATTEN:0\r\n");
  CatalogueSession closed;
  closed.current_card = -3;
  const std::string text = FormatProfile(closed);
  // With no catalogue open the .WORKFILE line stays, with an empty value. Dropping it would shift
  // the lines behind it, which are read back by position.
  EXPECT_NE(text.find("\r\n.WORKFILE:\r\n.KARTE   :-3\r\n"), std::string::npos) << text;
}

TEST(ProfileTest, ParseTakesValuesByLinePosition) {
  struct Case {
    const char* label;
    std::string text;
    Values expected;
  } cases[] = {
      {"round trip", FormatProfile(SampleSession()), {"BUKIVA.BIB", 17, 1, 7, 14, 4, 0}},
      {"LF endings",
       "H\n.WORKFILE:A.BIB\n.KARTE   :3\n.MENUFORE:1\n.MENUBACK:2\n.MSGWFORE:3\n"
       ".MSGWBACK:4\n.SCHATTEN:1\n",
       {"A.BIB", 3, 1, 2, 3, 4, 1}},
      {"only the header", "BUKIVA 1.0   Profildatei\r\n", {"", 0, 0, 0, 0, 0, 0}},
      {"empty file", "", {"", 0, 0, 0, 0, 0, 0}},
      {"keys never compared",
       "H\r\n.WORKFILE:X.BIB\r\n.KARTE   :1\r\n.MSGWFORE:14\r\n"
       ".MENUFORE:2\r\n",
       {"X.BIB", 1, 14, 2, 0, 0, 0}},
      {"four digits cut to three",
       "H\r\n\r\n\r\n.MENUFORE:1415\r\n.MENUBACK:  7\r\n"
       ".MSGWFORE:-12\r\n.MSGWBACK:+3\r\n.SCHATTEN:1 \r\n",
       {"", 0, 141, 7, -12, 3, 0}},
      {"name cut to 20",
       "H\r\n.WORKFILE:/home/ute/kartei/BUECHER.BIB\r\n",
       {"/home/ute/kartei/BUE", 0, 0, 0, 0, 0, 0}},
      {"card cut to 8",
       "H\r\n.WORKFILE:\r\n.KARTE   :1234567890\r\n",
       {"", 12345678, 0, 0, 0, 0, 0}},
      {"non-numeric values",
       "H\r\n.WORKFILE:K.BIB\r\n.KARTE   :12x\r\n.MENUFORE:-\r\n"
       ".MENUBACK:\r\n.MSGWFORE:a\r\n.MSGWBACK:1 2\r\n.SCHATTEN",
       {"K.BIB", 0, 0, 0, 0, 0, 0}},
      {"odd bytes and a lone CR kept",
       std::string("H\r\n.WORKFILE:\x00\xFF\rA\r\n", 19),
       {std::string("\x00\xFF\rA", 4), 0, 0, 0, 0, 0, 0}},
  };
  // Values are cut before they are converted: the name to 20 characters, the card to 8, a colour
  // to 3, so 1415 becomes 141. Blanks around a colour number are accepted, but not inside it: "
  // 7" gives 7 and "1 2" gives 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The nonzero start shows that an expected 0 was really stored by the parse.
    CatalogueSession session = Untouched();
    ParseProfile(c.text, session);
    ExpectValues(session, c.expected);
  }
}

TEST(ProfileTest, MissingFileKeepsTheDefaults) {
  TempDir dir;
  CatalogueSession session = Untouched();
  ReadProfile(session);
  ExpectValues(session, ValuesOf(Untouched()));
  std::filesystem::create_directory(dir.Path() / "BUKIVA.PRO");  // not a file either
  // A directory under the profile's name must not pass for an empty file, which would set the
  // values to 0.
  ReadProfile(session);
  ExpectValues(session, ValuesOf(Untouched()));
}

TEST(ProfileTest, WriteProtectedFileKeepsTheDefaults) {
  TempDir dir;
  // Root is not held back by permission bits, so without giving up its rights the file would not
  // be protected at all.
  const UnprivilegedWhenRoot unprivileged(dir.Path());
  if (!unprivileged.ok()) GTEST_SKIP() << "root could not give up its rights";
  dir.WriteFile("BUKIVA.PRO", FormatProfile(SampleSession()));
  std::filesystem::permissions(dir.Path() / "BUKIVA.PRO", std::filesystem::perms::owner_read);
  CatalogueSession session = Untouched();
  // The file can be read but not written, and that counts as having no profile.
  ReadProfile(session);
  ExpectValues(session, ValuesOf(Untouched()));
}

TEST(ProfileTest, WriteThenReadInTheCurrentDirectory) {
  TempDir dir;
  WriteProfile(SampleSession());
  // SampleSession sets no profile directory, so the file lands in the current one.
  EXPECT_EQ(dir.ReadFile("BUKIVA.PRO"), FormatProfile(SampleSession()));
  CatalogueSession session = Untouched();
  ReadProfile(session);
  ExpectValues(session, ValuesOf(SampleSession()));
}

TEST(ProfileTest, ACaseVariantIsReadAndWrittenInPlace) {
  TempDir dir;
  // The header is a plain x here: its text is not checked on reading.
  dir.WriteFile("bukiva.Pro", "x\r\n.WORKFILE:LOW.BIB\r\n.KARTE   :2\r\n");
  CatalogueSession session = Untouched();
  ReadProfile(session);
  EXPECT_EQ(session.catalogue_name, "LOW.BIB");
  EXPECT_EQ(session.current_card, 2);

  WriteProfile(SampleSession());
  // Writing must reuse the existing spelling. A second file beside it would leave two profiles
  // where names differ by case.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "BUKIVA.PRO"));
  EXPECT_EQ(dir.ReadFile("bukiva.Pro"), FormatProfile(SampleSession()));
}

struct PathCase {
  const char* name;
  std::string profile_directory, catalogue_directory, catalogue_name;
  std::string written;  // line 2's value
};

// A catalogue opened elsewhere is named by a path that leads to it from the start directory:
// relative when that fits the 20 characters read back, else absolute, else as held.
TEST(ProfileTest, CatalogueElsewhereIsNamedByAPathFromTheStartDirectory) {
  // ExactlyTwenty and TwentyOne mark the limit: bcdefgh/LMNOPQRS.BIB has 7 + 1 + 12 = 20
  // characters and is kept. One letter more makes 21, the absolute path is longer still, and the
  // bare name is written. In AbsoluteFits the way up through four directories is too long, but
  // /srv/k/KATALOG.BIB has 18.
  const std::vector<PathCase> cases = {
      {"SameDirectory", "/home/u/b", "/home/u/b", "BUKIVA.BIB", "BUKIVA.BIB"},
      {"Subdirectory", "/home/u/b", "/home/u/b/alt", "ALT.BIB", "alt/ALT.BIB"},
      {"Parent", "/home/u/b/sub", "/home/u/b", "X.BIB", "../X.BIB"},
      {"Sibling", "/home/u/b", "/home/u/c", "X.BIB", "../c/X.BIB"},
      {"NameWithADirectory", "/home/u/b", "/home/u/b", "alt/./A.BIB", "alt/A.BIB"},
      {"AbsoluteFits", "/home/user/bucher/x", "/srv/k", "KATALOG.BIB", "/srv/k/KATALOG.BIB"},
      {"ExactlyTwenty", "/a", "/a/bcdefgh", "LMNOPQRS.BIB", "bcdefgh/LMNOPQRS.BIB"},
      {"TwentyOne", "/a", "/a/bcdefghi", "LMNOPQRS.BIB", "LMNOPQRS.BIB"},
      {"NeitherFits", "/home/user/b", "/srv/kataloge/alt", "KATALOG.BIB", "KATALOG.BIB"},
      {"NoneOpen", "/home/u/b", "", "", ""},
  };
  for (const PathCase& c : cases) {
    CatalogueSession session;
    session.profile_directory = c.profile_directory;
    session.OpenCatalogue(c.catalogue_name, c.catalogue_directory);
    EXPECT_EQ(ProfileCatalogueName(session), c.written) << c.name;
  }
}

TEST(ProfileTest, ACatalogueInASubdirectoryIsOpenedAgainFromTheStart) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path() / "alt");
  CatalogueSession written = SampleSession();
  written.profile_directory = dir.Path().string();
  written.OpenCatalogue("ALT.BIB", (dir.Path() / "alt").string());
  WriteProfile(written);
  CatalogueSession read;
  read.profile_directory = dir.Path().string();
  ReadProfile(read);
  EXPECT_EQ(read.catalogue_name, "alt/ALT.BIB");
  // The stored name already contains alt/, so it must be joined to the start directory and not to
  // the catalogue's own.
  read.catalogue_directory = read.profile_directory;  // as the start does
  EXPECT_EQ(read.CardFile(), (dir.Path() / "alt" / "ALT.BIB").string());
}

}  // namespace
}  // namespace bukiva
