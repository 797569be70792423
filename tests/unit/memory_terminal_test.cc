/*
 * Scripts an in-memory terminal with text, scan codes, mouse reports and checks, then reads the
 * script back through WaitEvent. Entries come out in the order they were queued, so a test has to
 * wait for them in that order.
 */
#include "screen/memory_terminal.hh"

#include <gtest/gtest.h>

#include <vector>

namespace bukiva {
namespace {

TEST(MemoryTerminal, TextArrivesAsCodePage437Keys) {
  MemoryTerminal t;
  t.Text("Aä\r\x1b").Scan(59);
  std::vector<int> got;
  for (int i = 0; i < 5; ++i) {
    const InputEvent e = *t.WaitEvent(-1);
    // Keys without a character carry ch 0; adding 1000 keeps their scan code apart from
    // characters, so Scan(59) shows as 1059.
    got.push_back(e.ch != 0 ? e.ch : 1000 + e.scan);
  }
  EXPECT_EQ(got, (std::vector<int>{'A', 132, 13, 27, 1059}));
  EXPECT_TRUE(t.ScriptDone());
  EXPECT_THROW(t.WaitEvent(-1), ScriptExhausted);
  // The wait that threw counts too: five events and the failure make 6.
  EXPECT_EQ(t.WaitCount(), 6);
}

TEST(MemoryTerminal, ChecksRunInOrderWhenTheProgramWaits) {
  MemoryTerminal t;
  std::vector<int> order;
  t.Check([&] { order.push_back(1); }).Check([&] { order.push_back(2); }).Key('x');
  t.Check([&] { order.push_back(3); });
  EXPECT_EQ(t.WaitEvent(-1)->ch, 'x');
  // The third check is queued behind 'x', so it has not run yet.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // A limited wait runs the leading checks and reports that nothing came.
  EXPECT_EQ(t.WaitEvent(0), std::nullopt);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(t.WaitEvent(25), std::nullopt);
}

TEST(MemoryTerminal, MouseReportsAndCounters) {
  MemoryTerminal t(true);
  EXPECT_TRUE(t.MouseAvailable());
  t.Mouse(12, 7, true, false, 1);
  const InputEvent e = *t.WaitEvent(-1);
  EXPECT_EQ(e.kind, InputEvent::Kind::Mouse);
  EXPECT_EQ(e.column, 12);
  EXPECT_EQ(e.row, 7);
  EXPECT_TRUE(e.left);
  EXPECT_FALSE(e.right);
  EXPECT_EQ(e.wheel, 1);
  t.Bell();
  t.Pause(30);
  t.Pause(30);
  EXPECT_EQ(t.Bells(), 1);
  EXPECT_EQ(t.PausedMilliseconds(), 60);
}

}  // namespace
}  // namespace bukiva
