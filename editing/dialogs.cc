/*
 * Draws framed boxes over the current screen, in colours set beforehand, and waits for the user
 * where an answer is due. A waiting box saves the screen before its first drawing and restores it
 * last, so the caller finds its picture unchanged; the status box does neither. The two message
 * boxes share one snapshot and the question has its own, so a second message opened while one is
 * waiting would overwrite the picture the first needs.
 */
#include "editing/dialogs.hh"

#include <algorithm>
#include <array>
#include <optional>

#include "screen/colours.hh"

namespace bukiva {

namespace {
int Length(std::string_view text) { return static_cast<int>(text.size()); }
}  // namespace

void GrowBox(Screen& screen, TerminalPort& port, int left, int top, int right, int bottom,
             int foreground, int background, int style) {
  const int step = 2 * (bottom - top + 1) > right - left + 1 ? 2 : 1;
  // The first frame is 4 by 4 cells around the middle: columns 10 to 30 start as 19 to 22. Each
  // edge then moves outward by itself and stops at its final place.
  int r = left + (right - left) / 2 + 2;
  int l = r - 3;
  int b = top + (bottom - top) / 2 + 2;
  int t = b - 3;
  // Boxes under 4 rows never reach their end; the bound keeps such a call from hanging.
  for (int guard = 0; guard < 200; ++guard) {
    screen.DrawBox(l, t, r, b, foreground, background, style);
    l = left + step <= l ? l - step : left;
    if (t > top) --t;
    r = r + step <= right ? r + step : right;
    if (b + 1 <= bottom) ++b;
    port.Pause(30);
    if (l == left && t == top && r == right && b == bottom) break;
  }
  // The loop leaves once the edges arrive, before that size is drawn.
  screen.DrawBox(left, top, right, bottom, foreground, background, style);
}

void Dialogs::SetMessageColours(int foreground, int background) {
  message_foreground_ = foreground;
  message_background_ = background;
}

void Dialogs::SetYesNoColours(int foreground, int background) {
  yes_no_foreground_ = foreground;
  yes_no_background_ = background;
}

void Dialogs::MessageBox(std::string_view text) {
  const int f = message_foreground_, b = message_background_;
  const int length = Length(text);
  screen_.CursorHide();
  // 20 characters give x = 29: frame in columns 29 and 52, text in 31 to 50. With 76 the box fills
  // columns 1 to 80 exactly.
  const int x = (80 - (length + 2)) / 2;
  // The box and its shadow only touch rows 11-16; saving just those keeps the many sheet
  // changes of a long print job cheap, and restoring them gives back the same screen.
  screen_.SaveRect(1, 11, 80, 6, message_snapshot_);
  screen_.DrawBox(x, 11, x + length + 3, 15, f, b, 1);
  screen_.DrawShadow(x, 11, length + 4, 5);
  screen_.WriteAt(x + 2, 12, f, b, text);
  screen_.WriteAt(38, 14, 0, 7, " OK ");
  keyboard_.WaitKey();
  keyboard_.WaitButtonsReleased();
  screen_.RestoreRect(1, 11, 80, 6, message_snapshot_);
}

void Dialogs::NoticeBox(std::string_view line1, std::string_view line2, std::string_view line3,
                        std::string_view line4, std::string_view line5, int grow) {
  const int f = message_foreground_, b = message_background_;
  const std::array<std::string_view, 5> lines = {line1, line2, line3, line4, line5};
  screen_.CursorHide();
  int n = 1;
  int width = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (k > 0 && !lines[k].empty()) ++n;
    // The 3 makes x + width the right frame column: a longest line of 30 gives 33, so x = 23 and
    // the frame stands in columns 23 and 56. With three lines the box takes rows 11 to 18.
    width = std::max(width, Length(lines[k]) + 3);
  }
  const int y = (25 - n) / 2;
  const int x = (80 - width) / 2;
  message_snapshot_ = screen_.SaveAll();
  // Even one line makes 6 rows, enough for the growing box.
  if (grow == 1) GrowBox(screen_, port_, x, y, x + width, y + n + 4, f, b, 1);
  screen_.DrawBox(x, y, x + width, y + n + 4, f, b, 1);
  screen_.DrawShadow(x, y, width + 1, n + 5);
  screen_.WriteAt(x + 2, y + 1, f, b, line1);
  for (int k = 2; k <= 5; ++k) {
    if (!lines[k - 1].empty()) screen_.WriteAt(x + 2, y + k, f, b, lines[k - 1]);
  }
  screen_.WriteAt(38, y + n + 3, 0, 7, " OK ");
  keyboard_.WaitKey();
  keyboard_.WaitButtonsReleased();
  screen_.RestoreAll(message_snapshot_);
}

void Dialogs::StatusBox(std::string_view text) {
  const int f = message_foreground_, b = message_background_;
  const int length = Length(text);
  screen_.CursorHide();
  const int x = (80 - (length + 2)) / 2;
  screen_.DrawBox(x, 12, x + length + 3, 14, f, b, 1);
  screen_.DrawShadow(x, 12, length + 4, 3);
  screen_.WriteAt(x + 2, 13, f, b, text);
}

Answer Dialogs::AskYesNo(std::string_view text) {
  const int f = yes_no_foreground_, b = yes_no_background_;
  const bool mono = screen_.Monochrome();
  const int hot = HotLetterColour(mono);
  const int label = mono ? f : colour::kYellow;
  const int length = Length(text);
  const int x = (80 - (length + 2)) / 2;
  const uint8_t attr = MakeAttr(f, b);

  yes_no_snapshot_ = screen_.SaveAll();
  auto window = windows_.Create(x, 10, length + 2, 5);
  if (window) {
    windows_.SetColours(*window, attr, attr, attr);
    windows_.SetFrameStyle(*window, 0);
    windows_.SetShadow(*window);
    windows_.Show(*window);
    windows_.Write(*window, 1, 1, text);
  }
  screen_.WriteAt(36, 13, hot, b, "J");
  screen_.WriteAt(37, 13, label, b, "a");
  screen_.WriteAt(42, 13, hot, b, "N");
  screen_.WriteAt(43, 13, label, b, "ein");
  // Repaints both answers unselected, blanks included, since the bar is one cell wider on each
  // side than its word.
  auto draw_plain = [&] {
    screen_.WriteAt(35, 13, hot, b, " J");
    screen_.WriteAt(37, 13, label, b, "a ");
    screen_.WriteAt(41, 13, hot, b, " N");
    screen_.WriteAt(43, 13, label, b, "ein ");
  };

  bool yes_selected = true;
  std::optional<Answer> answer;
  while (!answer) {
    // Only the selected answer is painted here, so a change of selection must call draw_plain
    // first or both would look selected.
    if (yes_selected) {
      screen_.WriteAt(35, 13, 0, 7, " Ja ");
    } else {
      screen_.WriteAt(41, 13, 0, 7, " Nein ");
    }
    switch (keyboard_.ReadKeyCode()) {
      case keys::kEnter:
      case keys::kMouseLeftButton:
        answer = yes_selected ? Answer::kYes : Answer::kNo;
        break;
      case keys::kEsc:
      case 'N':
      case 'n':
        answer = Answer::kNo;
        break;
      case 'J':
      case 'j':
        answer = Answer::kYes;
        break;
      // Mouse moves choose a side, so a further move left on Ja changes nothing, while either
      // arrow key switches to the other answer.
      case keys::kMouseLeft:
        if (!yes_selected) {
          draw_plain();
          yes_selected = true;
        }
        break;
      case keys::kMouseRight:
        if (yes_selected) {
          draw_plain();
          yes_selected = false;
        }
        break;
      case keys::kLeft:
      case keys::kRight:
        draw_plain();
        yes_selected = !yes_selected;
        break;
      default:
        break;
    }
  }
  // Restored last, the snapshot also removes the answers, which were written past the window.
  if (window) windows_.Close(*window);
  screen_.RestoreAll(yes_no_snapshot_);
  return *answer;
}

}  // namespace bukiva
