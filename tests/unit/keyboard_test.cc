#include "screen/keyboard.hh"

#include <gtest/gtest.h>

#include <vector>

#include "screen/memory_terminal.hh"

namespace bukiva {
namespace {

std::vector<int> ReadAll(MemoryTerminal& terminal, Keyboard& keyboard) {
  std::vector<int> codes;
  while (!terminal.ScriptDone()) codes.push_back(keyboard.ReadKeyCode());
  return codes;
}

std::vector<int> Read(Keyboard& keyboard, int count) {
  std::vector<int> codes;
  for (int i = 0; i < count; ++i) codes.push_back(keyboard.ReadKeyCode());
  return codes;
}

TEST(Keyboard, KeysBecomeKeyCodes) {
  MemoryTerminal terminal;
  // A typed ä (132) is a character: it has no KeyCode and is dropped with a beep.
  terminal.Scan(59).Scan(72).Scan(81).Scan(83).Scan(18).Key(13).Text("ä").Key('a');
  Keyboard keyboard(terminal);
  EXPECT_EQ(ReadAll(terminal, keyboard), (std::vector<int>{187, 200, 209, 211, 146, 13, 'a'}));
  EXPECT_EQ(terminal.Bells(), 1);
}

// A scan code above 127 (Ctrl+PgUp) has no KeyCode: it is dropped, and what follows is itself,
// never turned into a key (A would be F7, H the Up key).
TEST(Keyboard, ScanAbove127IsDroppedAndTheNextKeyStaysItself) {
  MemoryTerminal terminal;
  terminal.Scan(132).Text("A").Key('b');
  Keyboard keyboard(terminal);
  EXPECT_EQ(ReadAll(terminal, keyboard), (std::vector<int>{'A', 'b'}));
}

TEST(Keyboard, ScanAbove127BeforeAnExtendedKeyLeavesThatKeyWhole) {
  MemoryTerminal terminal;
  terminal.Scan(132).Scan(72);
  Keyboard keyboard(terminal);
  EXPECT_EQ(ReadAll(terminal, keyboard), (std::vector<int>{200}));
  EXPECT_EQ(terminal.Bells(), 0);
}

// Every typed character above 127 shares its code with a key or a mouse event; as a KeyCode it
// is dropped with one beep, with and without a mouse, and also while polling. The line editors'
// reads hand it on unchanged.
TEST(Keyboard, TypedCharactersAbove127NeverBecomeKeyCodes) {
  for (bool mouse : {false, true}) {
    MemoryTerminal terminal(mouse);
    for (int ch = 128; ch <= 255; ++ch) terminal.Key(static_cast<uint8_t>(ch));
    terminal.Key('x').Text("éÆà").Key('y').Text("ß");
    Keyboard keyboard(terminal);
    EXPECT_EQ(keyboard.ReadKeyCode(), 'x') << "mouse " << mouse;
    EXPECT_EQ(terminal.Bells(), 128);
    EXPECT_EQ(keyboard.PollKeyCode(), std::optional<KeyCode>('y'));
    EXPECT_EQ(terminal.Bells(), 131);
    EXPECT_EQ(keyboard.ReadKeyPair().ch, 225);
    EXPECT_EQ(keyboard.PollKeyCode(), std::nullopt);
  }
}

TEST(Keyboard, PollingPastADroppedCharacterDoesNotWait) {
  MemoryTerminal terminal;
  terminal.Text("é");
  Keyboard keyboard(terminal);
  EXPECT_EQ(keyboard.PollKeyCode(), std::nullopt);
  EXPECT_EQ(terminal.Bells(), 1);
  EXPECT_TRUE(terminal.ScriptDone());
}

TEST(Keyboard, ResizeIsNeverAKey) {
  MemoryTerminal terminal(true);
  InputEvent resize;
  resize.kind = InputEvent::Kind::Resize;
  terminal.Event(resize).Key('r');
  Keyboard keyboard(terminal);
  EXPECT_EQ(keyboard.ReadKeyCode(), 'r');
}

// A paste is never keys: ReadKeyCode and ReadKeyPair drop it with one beep each, with or
// without a mouse; only ReadLineInput hands it on.
TEST(Keyboard, PasteReachesOnlyALineEditor) {
  for (bool mouse : {false, true}) {
    MemoryTerminal terminal(mouse);
    terminal.Paste("E\nJ").Key('x').Paste("K").Key('y').Paste("a\tb").Scan(72);
    Keyboard keyboard(terminal);
    EXPECT_EQ(keyboard.ReadKeyCode(), 'x');
    EXPECT_EQ(keyboard.ReadKeyPair().ch, 'y');
    EXPECT_EQ(terminal.Bells(), 2) << "mouse " << mouse;
    const LineInput paste = keyboard.ReadLineInput();
    EXPECT_TRUE(paste.pasted);
    EXPECT_EQ(paste.text, "a b");
    const LineInput up = keyboard.ReadLineInput();
    EXPECT_FALSE(up.pasted);
    EXPECT_EQ(up.key.scan, 72);
    EXPECT_EQ(terminal.Bells(), 2);
  }
}

struct MoveCase {
  int threshold;
  int columns, rows;  // pointer movement from the centre
  int code;           // 'x' when the movement gives nothing
};

class MouseMove : public testing::TestWithParam<MoveCase> {};

TEST_P(MouseMove, CentreAndThresholdRule) {
  const MoveCase& c = GetParam();
  MemoryTerminal terminal(true);
  // The first report only tells where the pointer is; 'x' ends the wait when nothing counts.
  terminal.Mouse(40, 13, false, false).Mouse(40 + c.columns, 13 + c.rows, false, false).Key('x');
  Keyboard keyboard(terminal);
  keyboard.SetMouseThreshold(c.threshold);
  EXPECT_EQ(keyboard.ReadKeyCode(), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MouseMove,
    testing::Values(MoveCase{1, 0, -1, 128}, MoveCase{1, 0, 1, 'x'}, MoveCase{1, 0, 2, 'x'},
                    MoveCase{1, 0, 3, 127}, MoveCase{1, 2, 0, 'x'}, MoveCase{1, 3, 0, 131},
                    MoveCase{1, -2, 0, 130}, MoveCase{3, -4, 0, 130}, MoveCase{3, -3, 0, 130},
                    MoveCase{3, -2, 0, 'x'}, MoveCase{3, 4, 0, 'x'}, MoveCase{3, 5, 0, 131},
                    MoveCase{3, 9, 3, 127}));  // vertical wins

TEST(Keyboard, EveryCallMeasuresFromWhereThePointerIs) {
  MemoryTerminal terminal(true);
  terminal.Mouse(10, 10, false, false).Mouse(10, 9, false, false).Mouse(10, 8, false, false);
  terminal.Mouse(11, 8, false, false).Mouse(12, 8, false, false).Mouse(13, 8, false, false);
  Keyboard keyboard(terminal);
  EXPECT_EQ(ReadAll(terminal, keyboard), (std::vector<int>{128, 128, 131}));
}

TEST(Keyboard, WheelScrollsLikeUpAndDown) {
  MemoryTerminal terminal(true);
  terminal.Mouse(5, 5, false, false, -1).Mouse(5, 5, false, false, 1);
  Keyboard keyboard(terminal);
  EXPECT_EQ(ReadAll(terminal, keyboard), (std::vector<int>{128, 127}));
}

TEST(Keyboard, HeldButtonRepeatsAndKeysWaitForItsRelease) {
  MemoryTerminal terminal(true);
  terminal.Mouse(40, 13, true, false).Key('k').Mouse(40, 13, false, false).Key('z');
  Keyboard keyboard(terminal);
  EXPECT_EQ(Read(keyboard, 4), (std::vector<int>{133, 133, 'k', 'z'}));
}

TEST(Keyboard, HeldButtonRepeatsWithoutFurtherReports) {
  MemoryTerminal terminal(true);
  terminal.Mouse(40, 13, false, true);
  Keyboard keyboard(terminal);
  EXPECT_EQ(keyboard.ReadKeyCode(), 134);
  EXPECT_EQ(keyboard.ReadKeyCode(), 134);  // still held: no report needed
  EXPECT_EQ(terminal.WaitCount(), 3);
}

TEST(Keyboard, MovingWhileHeldGivesTheMovement) {
  MemoryTerminal terminal(true);
  terminal.Mouse(40, 13, true, false).Mouse(40, 16, true, false);
  Keyboard keyboard(terminal);
  EXPECT_EQ(Read(keyboard, 2), (std::vector<int>{133, 127}));
}

TEST(Keyboard, BothButtonsGiveNothing) {
  MemoryTerminal terminal(true);
  terminal.Mouse(40, 13, true, true).Key('q');
  Keyboard keyboard(terminal);
  EXPECT_EQ(keyboard.ReadKeyCode(), 'q');
}

TEST(Keyboard, WaitKeyIgnoresMovementAndEndsOnAClick) {
  MemoryTerminal terminal(true);
  terminal.Mouse(40, 13, false, false).Mouse(40, 10, false, false).Mouse(50, 10, false, false);
  terminal.Mouse(50, 10, true, false).Mouse(50, 10, false, false).Key('n');
  Keyboard keyboard(terminal);
  keyboard.WaitKey();
  EXPECT_EQ(keyboard.ReadKeyCode(), 'n');
}

TEST(Keyboard, WaitButtonsReleasedPollsUntilTheRelease) {
  MemoryTerminal terminal(true);
  terminal.Mouse(40, 13, true, false).Mouse(41, 13, true, false);
  terminal.Mouse(41, 13, false, false).Key('a');
  Keyboard keyboard(terminal);
  EXPECT_EQ(keyboard.ReadKeyCode(), 133);
  keyboard.WaitButtonsReleased();
  EXPECT_EQ(keyboard.ReadKeyCode(), 'a');
}

TEST(Keyboard, WithoutAMouseNothingWaitsForButtons) {
  MemoryTerminal terminal(false);
  Keyboard keyboard(terminal);
  EXPECT_FALSE(keyboard.MousePresent());
  keyboard.WaitButtonsReleased();
  EXPECT_EQ(terminal.WaitCount(), 0);
}

TEST(Keyboard, ReadKeyPairGivesRawPairsAndDropsTheMouse) {
  MemoryTerminal terminal(true);
  terminal.Mouse(40, 13, true, false).Scan(72).Mouse(40, 20, false, false).Text("ä");
  Keyboard keyboard(terminal);
  KeyPair up = keyboard.ReadKeyPair();
  EXPECT_EQ(up.ch, 0);
  EXPECT_EQ(up.scan, 72);
  EXPECT_EQ(keyboard.ReadKeyPair().ch, 132);
  // The release went by while keys were read: no button code follows.
  terminal.Key('e');
  EXPECT_EQ(keyboard.ReadKeyCode(), 'e');
}

TEST(Keyboard, PollEscTakesOneEventWithoutWaiting) {
  MemoryTerminal terminal{true};
  terminal.Key('a').Scan(59).Mouse(10, 5, false, false).Key(27).Mouse(10, 5, false, true)
      .Mouse(10, 5, false, true);
  Keyboard keyboard(terminal);
  std::vector<bool> answers;
  while (!terminal.ScriptDone()) answers.push_back(keyboard.PollEsc());
  // A key, F1 and movement are not Esc; Esc and the right button (once, while it is held) are.
  EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true, true, false}));
  EXPECT_FALSE(keyboard.PollEsc());  // nothing there: no waiting
}

}  // namespace
}  // namespace bukiva
