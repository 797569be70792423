// The two text-window kits, framed windows over a saved background. They differ in the order
// windows may close: OverlappingWindows keeps a handle per window and closes any of them at any
// time, redrawing what lay above it; NestedWindows keeps a stack and closes the last one opened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen.hh"

namespace bukiva {

// Framed windows by handle, with title and shadow (menus, info, yes/no box, printing).
// Calling order: Create, SetColours, optionally SetFrameStyle/SetTitle/SetShadow, Show, Write,
// Close. At most 15 are shown at once.
class OverlappingWindows {
 public:
  using Handle = int;
  explicit OverlappingWindows(Screen& screen) : screen_(screen) {}

  // Nothing when column + width > 81 or row + height > 26.
  std::optional<Handle> Create(int column, int row, int width, int height);
  // 0 leaves an attribute unchanged.
  void SetColours(Handle h, uint8_t title, uint8_t frame, uint8_t interior);
  // Bits: 1 left double, 2 bottom double, 4 right double, 8 top double.
  void SetFrameStyle(Handle h, int style);
  // Positions 0-2 on the top row (left, centred, right), 3-5 the same on the bottom row.
  void SetTitle(Handle h, std::string_view text, int position);
  // Refused when column + width + 1 > 80 or row + height > 25.
  void SetShadow(Handle h);
  void Show(Handle h);
  // Characters only, from interior cell (column, row); wraps at the interior's right edge and
  // stops after its last cell.
  void Write(Handle h, int column, int row, std::string_view text);
  // Puts back what lay under the window, redrawing shown windows that lay above it.
  void Close(Handle h);

 private:
  struct Window {
    int column, row, width, height;
    uint8_t title_attr, frame_attr, interior_attr;
    int frame_style = 0;
    std::string title;
    int title_position = 0;
    bool shadow = false;
    bool shown = false;
    bool open = false;
    ScreenSnapshot under;   // cells under window and shadow, saved by Show
    ScreenSnapshot drawn;   // the window's own cells, for redrawing after a lower one closes
  };
  // Nothing for a handle that is not open.
  Window* Find(Handle h);
  Window& Get(Handle h);
  void Draw(Window& w);
  void DrawFrame(const Window& w);

  Screen& screen_;
  std::vector<Window> windows_;
  std::vector<Handle> shown_order_;
};

// Nested windows with saved rectangles, shadows and area fills (help text, shell, colour chooser,
// deleting a catalogue, the card form's background). Closed in reverse order of opening.
class NestedWindows {
 public:
  explicit NestedWindows(Screen& screen) : screen_(screen) {}

  // Title "M/..." centred, "R/..." right-aligned, else from left + 1; at most 40 characters.
  void Open(int left, int top, int right, int bottom, int foreground, int background,
            int frame_style, std::string_view title, bool clear, bool shadow);
  void Close();
  int OpenCount() const { return static_cast<int>(stack_.size()); }

  // Black background on the 2 columns right of and the row below the rectangle.
  void Shadow(int left, int top, int right, int bottom);
  void FillArea(int left, int top, int right, int bottom, int foreground, int background,
                uint8_t ch);

 private:
  struct Saved {
    int left, top, right, bottom;
    ScreenSnapshot cells;
    int cursor_column, cursor_row;
    CursorShape cursor_shape;
    Screen::OutputWindow output_window;
    uint8_t text_attr;
  };
  Screen& screen_;
  std::vector<Saved> stack_;
  int refused_ = 0;  // opens past the limit, matched by the next closes
};

}  // namespace bukiva
