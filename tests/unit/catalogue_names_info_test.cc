// Names formed from a typed name, and the lines of the information window.
#include <gtest/gtest.h>

#include "commands/catalogue_commands.hh"
#include "commands/info_window.hh"
#include "text/cp437.hh"

namespace bukiva {
namespace {

// The name is cut at its first dot, so "A.B.C" with "MAR" gives "A.MAR" and not "A.B.MAR". A
// trailing dot counts as an empty extension: "NEU." becomes "NEU.BIB" without a doubled dot.
TEST(FormCatalogueName, TypedExtensionIsReplaced) {
  EXPECT_EQ(FormCatalogueName("NEU", "BIB"), "NEU.BIB");
  EXPECT_EQ(FormCatalogueName("NEU.XYZ", "TAG"), "NEU.TAG");
  EXPECT_EQ(FormCatalogueName("A.B.C", "MAR"), "A.MAR");
  EXPECT_EQ(FormCatalogueName("NEU.", "BIB"), "NEU.BIB");
}

TEST(InfoLines, FiguresRightAlignedInSixCells) {
  // A card takes 1355 bytes in these sums. The second argument is an exact multiple and gives
  // 123456. The third is one byte short of 1001 cards, so 1356354 / 1355 must round down to 1000.
  const auto lines = InfoLines(0, 1355ull * 123456, 1355000 + 1354);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].text, "    Informationsservice: BUKIVA");
  EXPECT_EQ(lines[0].column, 4);
  EXPECT_EQ(lines[1].text, "Anzahl der Karteikarten......... :      0");
  EXPECT_EQ(lines[2].text, Cp("Max.Kartenanzahl auf Datenträger : 123456"));
  EXPECT_EQ(lines[3].text, Cp("Maximale Neueinträge (z.Z.)..... :   1000"));
  EXPECT_EQ(lines[4].text, Cp("Maximaler Sollwert an Einträgen. : 200000"));
  EXPECT_EQ(lines[4].row, 7);
  // A figure with more digits widens its field.
  EXPECT_EQ(InfoLines(1234567, 0, 0)[1].text, "Anzahl der Karteikarten......... : 1234567");
  EXPECT_EQ(InfoLines(1234567, 0, 0)[1].column, 2);
}

TEST(InfoLines, FiguresOfLargeDrivesStayInsideTheWindow) {
  const auto eight = InfoLines(0, 1355ull * 12345678, 0)[2];
  EXPECT_EQ(eight.column, 1);
  EXPECT_EQ(eight.text, Cp("Max.Kartenanzahl auf Datenträger : 12345678"));
  // Two more digits cost the caption its last two letters, so both texts are 43 cells wide and
  // start in column 1.
  const auto ten = InfoLines(0, 1355ull * 1234567890, 0)[2];
  EXPECT_EQ(ten.column, 1);
  EXPECT_EQ(ten.text, Cp("Max.Kartenanzahl auf Datenträg : 1234567890"));
}

TEST(InfoLines, PrinterLineStaysInsideTheWindow) {
  EXPECT_EQ(PrinterInfoLine("|lp").text, "Druckausgabe an: |lp");
  // The caption takes 17 characters and the directory 11, which leaves room for 14 of the 60 x's
  // in the 42.
  const InfoLine long_one = PrinterInfoLine("/home/anna/" + std::string(60, 'x'));
  EXPECT_EQ(long_one.column, 2);
  EXPECT_EQ(long_one.text.size(), 42u);  // up to the right frame
  EXPECT_EQ(long_one.text.substr(0, 28), "Druckausgabe an: /home/anna/");
}

}  // namespace
}  // namespace bukiva
