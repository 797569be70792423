/*
 * Keeps windows that are addressed by handle and can be closed in any order even where they
 * overlap. Create and the setters only fill in a record; Show saves the cells beneath, draws the
 * window and appends its handle to shown_order_, which runs from the bottom window to the top one.
 * Close depends on that order to lift the windows above and lay them down again. The setters,
 * Show, Write and Close do nothing for an unknown handle, while Get throws.
 */
#include <algorithm>
#include <stdexcept>

#include "screen/windows.hh"

namespace bukiva {
namespace {

constexpr int kMaxShown = 15;

// Chooses a corner by whether the horizontal and the vertical edge meeting there are double. For
// the lower corners the first flag is that of the bottom edge. Frame style 8 (only the top double)
// gives 213 at the upper left and 192 at the lower left.
uint8_t Pick(bool top_double, bool side_double, uint8_t single, uint8_t top_only, uint8_t side_only,
             uint8_t both) {
  if (top_double && side_double) return both;
  if (top_double) return top_only;
  if (side_double) return side_only;
  return single;
}

std::string OneChar(uint8_t ch) { return std::string(1, static_cast<char>(ch)); }

}  // namespace

std::optional<OverlappingWindows::Handle> OverlappingWindows::Create(int column, int row, int width, int height) {
  // The last column is column + width - 1, so a sum of 81 still fits: column 61 with width 20 ends
  // at column 80. Rows work the same way against 26.
  if (column + width > 81 || row + height > 26) return std::nullopt;
  const uint8_t frame = screen_.Monochrome() ? 7 : 113;
  const uint8_t interior = screen_.Monochrome() ? 7 : 112;
  Window w{};
  w.column = column, w.row = row, w.width = width, w.height = height;
  w.title_attr = w.frame_attr = frame;
  w.interior_attr = interior;
  w.open = true;
  // Reuse a closed slot so handles stay small.
  for (size_t i = 0; i < windows_.size(); ++i) {
    if (!windows_[i].open) {
      windows_[i] = std::move(w);
      return static_cast<Handle>(i);
    }
  }
  windows_.push_back(std::move(w));
  return static_cast<Handle>(windows_.size() - 1);
}

// A handle is an index into windows_, and closed slots are reused, so a handle kept after Close
// may come to mean a newer window. The pointer must not be kept across Create, whose push_back can
// move the records.
OverlappingWindows::Window* OverlappingWindows::Find(Handle h) {
  if (h < 0 || h >= static_cast<Handle>(windows_.size()) || !windows_[h].open) return nullptr;
  return &windows_[h];
}

OverlappingWindows::Window& OverlappingWindows::Get(Handle h) {
  Window* w = Find(h);
  if (w == nullptr) throw std::out_of_range("no such window");
  return *w;
}

void OverlappingWindows::SetColours(Handle h, uint8_t title, uint8_t frame, uint8_t interior) {
  Window* w = Find(h);
  if (w == nullptr) return;
  // A 0 keeps the present attribute, so attribute 0 itself cannot be set here.
  if (title != 0) w->title_attr = title;
  if (frame != 0) w->frame_attr = frame;
  if (interior != 0) w->interior_attr = interior;
}

void OverlappingWindows::SetFrameStyle(Handle h, int style) {
  // Four bits, one for each side with a double line: 1 left, 2 bottom, 4 right, 8 top. Style 15 is
  // double all round.
  if (Window* w = Find(h)) w->frame_style = style & 15;
}

void OverlappingWindows::SetTitle(Handle h, std::string_view text, int position) {
  if (Window* w = Find(h)) {
    w->title = text;
    w->title_position = position;
  }
}

void OverlappingWindows::SetShadow(Handle h) {
  Window* w = Find(h);
  // The shadow is granted only if both its columns and its row fit on the screen: width 20 at
  // column 59 reaches 80 and gets one, at column 60 it does not. It has to be set before Show,
  // because the flag decides how many cells Show saves and Close restores.
  if (w != nullptr && w->column + w->width + 1 <= kScreenColumns &&
      w->row + w->height <= kScreenRows)
    w->shadow = true;
}

void OverlappingWindows::DrawFrame(const Window& w) {
  const bool left = w.frame_style & 1, bottom = w.frame_style & 2;
  const bool right = w.frame_style & 4, top = w.frame_style & 8;
  const int last_column = w.column + w.width - 1;
  const int last_row = w.row + w.height - 1;
  const uint8_t attr = w.frame_attr;
  const auto horizontal = [&](bool dbl) { return dbl ? uint8_t{205} : uint8_t{196}; };
  const auto vertical = [&](bool dbl) { return dbl ? uint8_t{186} : uint8_t{179}; };

  screen_.WriteAttr(w.column, w.row, attr, OneChar(Pick(top, left, 218, 213, 214, 201)));
  screen_.WriteAttr(last_column, w.row, attr, OneChar(Pick(top, right, 191, 184, 183, 187)));
  screen_.WriteAttr(w.column, last_row, attr, OneChar(Pick(bottom, left, 192, 212, 211, 200)));
  screen_.WriteAttr(last_column, last_row, attr, OneChar(Pick(bottom, right, 217, 190, 189, 188)));
  const int inner_width = w.width - 2;
  // A width of 1 makes inner_width negative, which as a string length would turn into a huge
  // number.
  if (inner_width > 0) {
    screen_.WriteAttr(w.column + 1, w.row, attr,
                      std::string(inner_width, static_cast<char>(horizontal(top))));
    screen_.WriteAttr(w.column + 1, last_row, attr,
                      std::string(inner_width, static_cast<char>(horizontal(bottom))));
  }
  for (int r = w.row + 1; r < last_row; ++r) {
    screen_.WriteAttr(w.column, r, attr, OneChar(vertical(left)));
    screen_.WriteAttr(last_column, r, attr, OneChar(vertical(right)));
  }
}

void OverlappingWindows::Draw(Window& w) {
  // The frame comes before the title, which overwrites part of the frame row.
  DrawFrame(w);
  const int inner_width = w.width - 2;
  for (int r = w.row + 1; r < w.row + w.height - 1 && inner_width > 0; ++r)
    screen_.WriteAttr(w.column + 1, r, w.interior_attr, std::string(inner_width, ' '));

  // The title stays on the frame row between the corners.
  std::string title = w.title.substr(0, std::max(w.width - 2, 0));
  if (!title.empty()) {
    const int length = static_cast<int>(title.size());
    // Positions 0 to 2 are on the top row and 3 and above on the bottom one; the remainder by 3
    // picks left, centre or right. In a window at column 10 with width 20, a title of 4 characters
    // starts at 12, 18 or 24.
    const int row = w.title_position >= 3 ? w.row + w.height - 1 : w.row;
    int column;
    switch (w.title_position % 3) {
      case 1:
        column = w.column + (w.width - length) / 2;
        break;
      case 2:
        column = w.column + w.width - 2 - length;
        break;
      default:
        column = w.column + 2;
        break;
    }
    // Pulls a long title back between the corners: with column 10, width 20 and 18 characters, the
    // left position 12 becomes 11.
    column =
        std::clamp(column, w.column + 1, std::max(w.column + w.width - 1 - length, w.column + 1));
    screen_.WriteAttr(column, row, w.title_attr, title);
  }
  if (w.shadow) screen_.DrawShadow(w.column, w.row, w.width, w.height);
}

void OverlappingWindows::Show(Handle h) {
  Window* w = Find(h);
  // A window already shown is left where it is in the order; showing it again does not raise it.
  if (w == nullptr || w->shown || static_cast<int>(shown_order_.size()) >= kMaxShown) return;
  const int extra_columns = w->shadow ? 2 : 0, extra_rows = w->shadow ? 1 : 0;
  // The cells have to be saved before Draw covers them, including those the shadow will darken.
  screen_.SaveRect(w->column, w->row, w->width + extra_columns, w->height + extra_rows, w->under);
  Draw(*w);
  w->shown = true;
  shown_order_.push_back(h);
  screen_.MoveCursor(w->column + 1, w->row + 1);
}

void OverlappingWindows::Write(Handle h, int column, int row, std::string_view text) {
  Window* w = Find(h);
  if (w == nullptr || !w->shown) return;
  const int inner_width = w->width - 2, inner_height = w->height - 2;
  if (inner_width <= 0 || inner_height <= 0) return;
  // The position becomes a running cell number, so text wraps from one inner row to the next. With
  // an inner width of 10, column 3 of row 2 is cell 12, which divides back into offset 2 on the
  // second row. Text past the last cell is dropped, without scrolling.
  int index = (row - 1) * inner_width + (column - 1);
  for (char c : text) {
    if (index >= inner_width * inner_height) break;
    // Characters that fall before the first cell are skipped one by one, so the rest of the text
    // still lands in its place.
    if (index >= 0)
      screen_.WriteChars(w->column + 1 + index % inner_width, w->row + 1 + index / inner_width,
                         std::string(1, c));
    ++index;
  }
}

void OverlappingWindows::Close(Handle h) {
  Window* w = Find(h);
  if (w == nullptr) return;
  if (w->shown) {
    auto pos = std::find(shown_order_.begin(), shown_order_.end(), h);
    // Handles above this one, lowest first. With A, B and C shown and A closing, C and then B are
    // lifted, A's background is restored, and B and then C are laid down. Lifting has to run from
    // the top, since each saved background contains the windows below it.
    const std::vector<Handle> above(pos + 1, shown_order_.end());
    // Lift the windows above, keeping what they show now, then put back what lay under this one.
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
      Window& a = windows_[*it];
      // The shadow is left out of drawn: it is only a darkening of what lies beneath, and that is
      // about to change.
      screen_.SaveRect(a.column, a.row, a.width, a.height, a.drawn);
      const int extra_columns = a.shadow ? 2 : 0, extra_rows = a.shadow ? 1 : 0;
      screen_.RestoreRect(a.column, a.row, a.width + extra_columns, a.height + extra_rows, a.under);
    }
    const int extra_columns = w->shadow ? 2 : 0, extra_rows = w->shadow ? 1 : 0;
    screen_.RestoreRect(w->column, w->row, w->width + extra_columns, w->height + extra_rows,
                        w->under);
    // Lay them down again on the new background, shadows drawn afresh.
    for (Handle a_handle : above) {
      Window& a = windows_[a_handle];
      const int a_columns = a.shadow ? 2 : 0, a_rows = a.shadow ? 1 : 0;
      // The background is saved anew because the old copy still contains the closing window; going
      // upwards, it also takes in the windows just laid down.
      screen_.SaveRect(a.column, a.row, a.width + a_columns, a.height + a_rows, a.under);
      screen_.RestoreRect(a.column, a.row, a.width, a.height, a.drawn);
      if (a.shadow) screen_.DrawShadow(a.column, a.row, a.width, a.height);
    }
    shown_order_.erase(std::find(shown_order_.begin(), shown_order_.end(), h));
  }
  *w = Window{};
}

}  // namespace bukiva
