/*
 * Opens and closes windows strictly last in, first out on one shared screen. Open pushes a record
 * of the cells about to be covered and of the cursor, output window and text attribute, then draws
 * the window and directs output into it; Close puts the top record back and drops it. Opens beyond
 * the limit are only counted, which keeps later calls to Close paired with the right window.
 * FillArea writes straight to the cells and saves nothing.
 */
#include <algorithm>

#include "screen/windows.hh"

namespace bukiva {
namespace {

constexpr int kMaxOpen = 30;
constexpr size_t kMaxTitle = 40;

// Matches the letter in either case before a slash. The letter must be passed as a capital, since
// its small form is computed from it.
bool HasPrefix(std::string_view title, char letter) {
  return title.size() >= 2 && (title[0] == letter || title[0] == letter - 'A' + 'a') &&
         title[1] == '/';
}

}  // namespace

void NestedWindows::Open(int left, int top, int right, int bottom, int foreground, int background,
                      int frame_style, std::string_view title, bool clear, bool shadow) {
  // With 30 windows open, another Open draws nothing and leaves the output window as it was.
  if (static_cast<int>(stack_.size()) >= kMaxOpen) {
    ++refused_;
    return;
  }
  Saved saved{};
  saved.left = left;
  saved.top = top;
  // The shadow lies two columns to the right and one row below, so the saved area grows by that
  // much, cut at the screen edge: right = 79 with a shadow gives 80, not 81.
  saved.right = std::min(shadow ? right + 2 : right, kScreenColumns);
  saved.bottom = std::min(shadow ? bottom + 1 : bottom, kScreenRows);
  screen_.SaveRect(saved.left, saved.top, saved.right - saved.left + 1,
                   saved.bottom - saved.top + 1, saved.cells);
  saved.cursor_column = screen_.CursorColumn();
  saved.cursor_row = screen_.CursorRow();
  saved.cursor_shape = screen_.Cursor();
  saved.output_window = screen_.GetOutputWindow();
  saved.text_attr = screen_.TextAttr();
  stack_.push_back(std::move(saved));

  const uint8_t attr = MakeAttr(foreground, background);
  if (clear) {
    screen_.DrawBox(left, top, right, bottom, foreground, background, frame_style);
  } else {
    if (frame_style != 0) {
      // The frame alone: DrawBox without clearing the inside.
      const FrameChars f = FrameStyle(frame_style);
      const auto put = [&](int column, int row, uint8_t ch) {
        screen_.WriteAttr(column, row, attr, std::string(1, static_cast<char>(ch)));
      };
      for (int column = left + 1; column < right; ++column) {
        put(column, top, f.horizontal);
        put(column, bottom, f.horizontal);
      }
      for (int row = top + 1; row < bottom; ++row) {
        put(left, row, f.vertical);
        put(right, row, f.vertical);
      }
      put(left, top, f.top_left);
      put(right, top, f.top_right);
      put(left, bottom, f.bottom_left);
      put(right, bottom, f.bottom_right);
    }
    // Without clearing, the characters inside stay and only their attributes change; if either
    // colour is 0, even the attributes inside are left alone.
    if (foreground != 0 && background != 0) {
      for (int row = std::max(top, 1); row <= std::min(bottom, kScreenRows); ++row)
        for (int column = std::max(left, 1); column <= std::min(right, kScreenColumns); ++column)
          screen_.At(column, row).attr = attr;
    }
  }
  if (shadow) Shadow(left, top, right, bottom);

  std::string_view text = title;
  int column = left + 1;
  // The prefix is removed before the title is cut, so it does not use up any of the 40 characters.
  // With left = 10 and right = 29, "M/Info" starts at 10 + (20 - 4) / 2 = 18, and "R/Info" at 29 -
  // 1 - 4 = 24, ending at column 27.
  if (HasPrefix(text, 'M')) {
    text = text.substr(2, kMaxTitle);
    column = left + (right - left + 1 - static_cast<int>(text.size())) / 2;
  } else if (HasPrefix(text, 'R')) {
    text = text.substr(2, kMaxTitle);
    column = right - 1 - static_cast<int>(text.size());
  } else {
    text = text.substr(0, kMaxTitle);
  }
  if (!text.empty()) screen_.WriteAttr(column, top, attr, text);

  if (frame_style != 0)
    screen_.SetOutputWindow(left + 1, top + 1, right - 1, bottom - 1);
  else
    screen_.SetOutputWindow(left, top, right, bottom);
}

void NestedWindows::Close() {
  // Refused windows are the innermost ones, so their closes arrive first and must not touch the
  // stack.
  if (refused_ > 0) {
    --refused_;
    return;
  }
  if (stack_.empty()) return;
  const Saved& saved = stack_.back();
  screen_.RestoreRect(saved.left, saved.top, saved.right - saved.left + 1,
                      saved.bottom - saved.top + 1, saved.cells);
  const auto& w = saved.output_window;
  screen_.SetOutputWindow(w.left, w.top, w.right, w.bottom);
  // The cursor is placed after the output window is set, so the saved position stands even if
  // setting the window moves it.
  screen_.MoveCursor(saved.cursor_column, saved.cursor_row);
  screen_.SetCursorShape(saved.cursor_shape);
  screen_.SetTextAttr(saved.text_attr);
  // The record goes last, because saved and w still refer into it.
  stack_.pop_back();
}

void NestedWindows::Shadow(int left, int top, int right, int bottom) {
  const auto darken = [&](int column, int row) {
    if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
    Cell& cell = screen_.At(column, row);
    // The character and its foreground stay and the background becomes black: attribute 0x1E turns
    // into 0x0E.
    cell.attr &= 0x0F;
  };
  for (int row = top + 1; row <= bottom + 1; ++row) {
    darken(right + 1, row);
    darken(right + 2, row);
  }
  // The strip ends at right, because the loop above has already darkened the two corner cells of
  // this row.
  for (int column = left + 2; column <= right; ++column) darken(column, bottom + 1);
}

void NestedWindows::FillArea(int left, int top, int right, int bottom, int foreground, int background,
                          uint8_t ch) {
  const Cell fill{ch, MakeAttr(foreground, background)};
  for (int row = std::max(top, 1); row <= std::min(bottom, kScreenRows); ++row)
    for (int column = std::max(left, 1); column <= std::min(right, kScreenColumns); ++column)
      screen_.At(column, row) = fill;
}

}  // namespace bukiva
