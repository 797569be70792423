// What the sub-commands refuse to touch, what they leave behind when an export fails, and what
// their messages may echo of a file's contents.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "files/card_record.hh"
#include "files/catalogue_files.hh"
#include "tests/support/cli_run.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva::cli {
namespace {

using test::Card;
using test::MakeCatalogue;
using test::Result;
using test::RunCli;
using test::TempDir;

// Every entry of the directory: a plain file with its bytes, anything else by its kind.
std::map<std::string, std::string> Snapshot(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      files[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      files[name] = dir.ReadFile(name);
    } else {
      files[name] = "<not a plain file>";
    }
  }
  return files;
}

void MakeFifo(const std::string& name) {
  std::filesystem::remove(name);
  ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0);
}

constexpr char kBibtex[] = "@book{k0,\n  author = {Fontane, Theodor},\n  title = {Effi}\n}\n";

TEST(CliRefusalsTest, WhatIsNoCatalogueIsRefusedAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> prepare;
    std::vector<std::string> args;
    const char* says;
  };
  const auto none = [](const TempDir&) {};
  const std::vector<Case> cases = {
      {"other extension", none, {"import", "neu.csv", "KATALOG.csv"}, "NAME oder NAME.BIB"},
      {"other extension before .BIB", none, {"list", "KATALOG.alt.BIB"}, "NAME oder NAME.BIB"},
      {"BibTeX export named like the card file", none,
       {"export", "-f", "bibtex", "-o", "katalog.bib", "KATALOG"},
       "bitte einen anderen wählen, etwa katalog-export.bib"},
      {"export named like the count file of another catalogue",
       [](const TempDir& dir) { dir.WriteFile("ANDERE.TAG", "-1\r\n"); },
       {"export", "-o", "andere.tag", "KATALOG"}, "Name einer Datei einer Kartei"},
      {"export through a link to the card file",
       [](const TempDir&) { std::filesystem::create_symlink("KATALOG.BIB", "aus.csv"); },
       {"export", "-o", "aus.csv", "KATALOG"}, "zeigt auf eine Datei einer Kartei"},
      {"own card file as input", none, {"import", "KATALOG.BIB", "KATALOG"},
       "ist eine Datei der Kartei"},
      {"own mark file as input, catalogue in another case", none,
       {"import", "KATALOG.MAR", "katalog"}, "ist eine Datei der Kartei"},
      {"card file without count file",
       [](const TempDir&) { std::filesystem::remove("KATALOG.TAG"); },
       {"import", "neu.csv", "KATALOG"}, "fehlt die Zähldatei"},
      {"count file is a FIFO, import", [](const TempDir&) { MakeFifo("KATALOG.TAG"); },
       {"import", "neu.csv", "KATALOG"}, "Zähldatei KATALOG.TAG ist keine gewöhnliche Datei"},
      {"count file is a FIFO, export", [](const TempDir&) { MakeFifo("KATALOG.TAG"); },
       {"export", "-o", "aus.csv", "KATALOG"}, "ist keine gewöhnliche Datei"},
      {"mark file is a FIFO", [](const TempDir&) { MakeFifo("KATALOG.MAR"); },
       {"import", "neu.csv", "KATALOG"}, "Markierungsdatei KATALOG.MAR ist keine"},
      {"cards without a mark file", [](const TempDir&) { std::filesystem::remove("KATALOG.MAR"); },
       {"import", "neu.csv", "KATALOG"}, "Markierungsdatei KATALOG.MAR fehlt"},
      {"BibTeX file named like a card file",
       [](const TempDir& dir) { dir.WriteFile("buecher.bib", kBibtex); },
       {"import", "neu.csv", "BUECHER"}, "kein Vielfaches von 1152"},
      {"BibTeX file beside a count file",
       [](const TempDir& dir) {
         dir.WriteFile("buecher.bib", kBibtex);
         dir.WriteFile("BUECHER.TAG", "0\r\n");
       },
       {"list", "buecher.bib"}, "kein Vielfaches von 1152"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    MakeCatalogue("KATALOG.BIB", {Card("Fontane, Theodor", "Effi Briest"), Card("Mann", "Tod")});
    dir.WriteFile("neu.csv", "Autor,Titel\nKafka,Der Process\n");
    c.prepare(dir);
    const auto before = Snapshot(dir);
    const Result result = RunCli(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Snapshot(dir), before);
  }
}

TEST(CliRefusalsTest, NamesThatBelongToNoCatalogueStayUsable) {
  TempDir dir;
  MakeCatalogue("KATALOG.BIB", {Card("Fontane, Theodor", "Effi Briest")}, {0});
  // A BibTeX export of its own name, written again over the first one.
  for (int run = 0; run < 2; ++run) {
    const Result exported = RunCli({"export", "--marked", "-f", "bibtex", "-o", "markiert.bib",
                                    "KATALOG"});
    EXPECT_EQ(exported.status, 0) << exported.err;
  }
  EXPECT_NE(dir.ReadFile("markiert.bib").find("\n@book{"), std::string::npos);
  // A card file left empty by an interrupted first import holds nothing to lose.
  dir.WriteFile("NEU.BIB", "");
  dir.WriteFile("neu.csv", "Autor\nKafka\n");
  const Result imported = RunCli({"import", "neu.csv", "neu"});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(ReadLastIndex("NEU.BIB"), 0);
  // check reports a card file cut within a slot instead of refusing it.
  dir.WriteFile("KATALOG.BIB", dir.ReadFile("KATALOG.BIB") + "Rest");
  const Result checked = RunCli({"check", "KATALOG"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_NE(checked.out.find("Länge 1156 ist kein Vielfaches von 1152"), std::string::npos)
      << checked.out;
}

// A write that fails midway (here: the file size limit, as a full disk would) leaves the
// earlier export as it was, with its permissions, and no temporary file.
TEST(CliRefusalsTest, FailedExportLeavesTheOldFileWhole) {
  TempDir dir;
  std::vector<CardRecord> cards(3000, Card("Fontane, Theodor", "Effi Briest"));
  MakeCatalogue("GROSS.BIB", cards);
  dir.WriteFile("alt.csv", "die Ausfuhr von gestern\n");
  ASSERT_EQ(::chmod("alt.csv", 0640), 0);

  rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  small.rlim_cur = 16 * 1024;
  const sighandler_t old_handler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const Result failed = RunCli({"export", "-o", "alt.csv", "GROSS"});
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(failed.status, 2);
  EXPECT_NE(failed.err.find("alt.csv"), std::string::npos) << failed.err;
  EXPECT_EQ(dir.ReadFile("alt.csv"), "die Ausfuhr von gestern\n");
  const auto names = Snapshot(dir);
  EXPECT_EQ(names.size(), 4u) << "a temporary file was left behind";

  const Result done = RunCli({"export", "-o", "alt.csv", "GROSS"});
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(dir.ReadFile("alt.csv").rfind("Nr,Markiert,Autor", 0), 0u);
  struct stat st;
  ASSERT_EQ(::stat("alt.csv", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Snapshot(dir).size(), 4u);
}

// Header names, keys and values with terminal control strings (OSC 52 sets the clipboard,
// CSI 2J clears the screen), a C1 control, a NUL and a value of a megabyte.
TEST(CliRefusalsTest, ImportReportsEchoNoControlBytes) {
  const std::string nul(1, '\0');
  const std::string huge(1 << 20, 'x');
  struct Case {
    const char* name;
    std::string file;
    std::string content;
    bool dry_run;
    int status;
    std::vector<std::string> says;
  };
  const std::vector<Case> cases = {
      {"csv", "a.csv",
       "Autor,\x1b]52;c;SGFjaw==\x07Spalte,Titel\n\"\x1b[2J" + nul + "nach€\",x,\"" + huge +
           "€\"\n",
       false, 0, {"\\x1B]52;c;SGFjaw==\\x07Spalte", "\\x1B[2J\\x00nach€", "xxx..."}},
      {"tsv, dry run", "a.tsv", "Autor\t\x1b]52;c;x\x07Spalte\n\x1b[2J€\tv\n", true, 0,
       {"\\x1B]52;c;x\\x07Spalte", "\\x1B[2J€"}},
      {"json", "a.json",
       "[{\"Autor\": \"\\u001b[2J\\u0000nach\\u009b€\", \"\\u001b]52;c;x\\u0007Schl\": \"v\"}]",
       false, 0, {"\\x1B[2J\\x00nach\\x9B€", "\\x1B]52;c;x\\x07Schl"}},
      // A list in a column that is not imported is passed over with its column.
      {"json, key of a list", "a.json",
       "[{\"Autor\": \"a\", \"\\u001b[2Jk\\u0000ey\": [5]}]", true, 0,
       {"Spalte \"\\x1B[2Jk\\x00ey\" unbekannt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.WriteFile(c.file, c.content);
    std::vector<std::string> args = {"import", c.file, "NEU"};
    if (c.dry_run) args.insert(args.begin() + 1, "--dry-run");
    const Result result = RunCli(args);
    EXPECT_EQ(result.status, c.status) << result.err;
    for (const std::string& piece : c.says) {
      EXPECT_NE(result.err.find(piece), std::string::npos) << piece << "\n" << result.err;
    }
    for (size_t i = 0; i < result.err.size(); ++i) {
      const auto byte = static_cast<unsigned char>(result.err[i]);
      const bool c1 = byte == 0xC2 && i + 1 < result.err.size() &&
                      static_cast<unsigned char>(result.err[i + 1]) < 0xA0;
      EXPECT_FALSE((byte < 0x20 && byte != '\n') || byte == 0x7F || c1)
          << "byte " << int(byte) << " at " << i;
    }
    EXPECT_LT(result.err.size(), 2000u);
  }
}

TEST(CliRefusalsTest, OverdueListWithOnlyUnreadableDatesFindsNothing) {
  TempDir dir;
  MakeCatalogue("K.BIB", {Card("Fontane", "Effi", {{kLentTo, "Meier"}, {kReturnDate, "bald"}}),
                          Card("Mann", "Tod")});
  for (const char* format : {"csv", "text"}) {
    SCOPED_TRACE(format);
    const Result result = RunCli({"list", "--overdue", "1.1.2030", "-f", format, "K"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("keine passende Karte; 1 Rückgabetermine nicht lesbar"),
              std::string::npos)
        << result.err;
    EXPECT_NE((result.err + result.out).find("bald"), std::string::npos);
  }
}

}  // namespace
}  // namespace bukiva::cli
