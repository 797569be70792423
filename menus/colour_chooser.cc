/*
 * Runs the palette window in which a foreground and a background colour are picked. ChooseColours
 * saves the screen area, has Palette draw the window, then turns key codes into moves of the
 * highlight or steps of a colour until the user leaves, and puts the area back. Palette holds
 * references to the caller's two colours, so each step changes them at once and the preview and
 * pointers are drawn from the new values.
 */
#include "menus/colour_chooser.hh"

#include <cstdio>

#include "text/cp437.hh"

namespace bukiva {
namespace {

// With the item rows 11, 13 and 15 the box leaves rows 10 and 12 free for the pointers above the
// swatches. The sixteen swatches take columns 39 to 54, inside the right border at 56. A change
// here affects the covered area below as well.
constexpr int kLeft = 26, kTop = 9, kRight = 56, kBottom = 17;
constexpr int kItemColumn = 28;
constexpr int kSwatchColumn = 39;
constexpr int kPreviewColumn = 59;
// Single vertical, double horizontal lines.
constexpr int kFrameStyle = 4;
// Box with its shadow and the preview beside it.
constexpr int kCoveredRight = 77, kCoveredBottom = 18;

constexpr char kSwatch = '\xFE';  // ■
constexpr char kPointer = '\x19';  // ↓

// Counting from 1 leaves 0 free to mean "no item" in ChooseColours, and is why DrawItem subtracts
// 1 for its text.
enum Item { kForegroundItem = 1, kBackgroundItem = 2, kEndItem = 3 };

int ItemRow(int item) { return kTop + 2 * item; }

class Palette {
 public:
  // Keeps references to the chooser and both colours, so these must outlive the palette.
  Palette(const ColourChooser& chooser, int& foreground, int& background)
      : chooser_(chooser),
        screen_(chooser.screen),
        mf_(chooser.window_foreground),
        mb_(chooser.window_background),
        foreground_(foreground),
        background_(background) {}

  void DrawWindow() {
    chooser_.nested.Open(kLeft, kTop, kRight, kBottom, mf_, mb_, kFrameStyle,
                      Cp("M/◄Farbpalette►"), true, true);
    for (int item = kForegroundItem; item <= kEndItem; ++item) DrawItem(item, false);
    for (int i = 0; i < 16; ++i) {
      screen_.WriteAt(kSwatchColumn + i, ItemRow(kForegroundItem), i, mb_,
                      std::string(1, kSwatch));
      // Here colour i lies behind the glyph, where the row above has it as the glyph's own colour.
      screen_.WriteAt(kSwatchColumn + i, ItemRow(kBackgroundItem), i == 8 ? 7 : mb_, i,
                      std::string(1, kSwatch));
    }
    DrawPreview();
    DrawPointer(ItemRow(kForegroundItem) - 1, foreground_);
    DrawPointer(ItemRow(kBackgroundItem) - 1, background_);
  }

  void CloseWindow() { chooser_.nested.Close(); }

  void DrawItem(int item, bool highlighted) {
    static const char* const kTexts[] = {"Vordergrund", "Hintergrund", "Ende & Farben sichern"};
    const std::string text = Cp(kTexts[item - 1]);
    const int row = ItemRow(item);
    if (highlighted) {
      screen_.WriteAt(kItemColumn, row, 15, 0, text);
      return;
    }
    screen_.WriteAt(kItemColumn, row, mf_, mb_, text);
    // Written over the text just drawn, so that its first letter stands out; the order of the two
    // calls matters.
    screen_.WriteAt(kItemColumn, row, 15, mb_, text.substr(0, 1));
  }

  void DrawPointer(int row, int colour) {
    // Blanks the whole pointer row first, which removes the old pointer without having to know
    // where it was.
    screen_.WriteAt(kSwatchColumn, row, 0, mb_, std::string(16, ' '));
    // The colour is the offset from the first swatch: 7 puts the pointer in column 46. A value
    // outside 0-15 would land beside the swatches.
    screen_.WriteAt(kSwatchColumn + colour, row, 0, mb_, std::string(1, kPointer));
  }

  void DrawPreview() {
    char numbers[2][8];
    // Padded to two places, so that the right border stays in line for 7 as for 15. Each row is 19
    // characters wide and ends in column 77, the last one that is saved and restored.
    std::snprintf(numbers[0], sizeof numbers[0], "%2d", foreground_);
    std::snprintf(numbers[1], sizeof numbers[1], "%2d", background_);
    const std::string rows[] = {
        Cp("╒" + Repeat("═", 17) + "╕"),
        Cp("│ Vordergrund: ") + numbers[0] + Cp(" │"),
        Cp("│ Hintergrund: ") + numbers[1] + Cp(" │"),
        Cp("╘" + Repeat("═", 17) + "╛"),
    };
    for (int i = 0; i < 4; ++i)
      screen_.WriteAt(kPreviewColumn, ItemRow(kForegroundItem) + i, foreground_, background_,
                      rows[i]);
  }

  void StepForeground(int step) {
    // The added 16 keeps the left side of % from going negative, which in C++ would give a
    // negative remainder. From 0 a step of -1 gives 15, from 15 a step of 1 gives 0.
    foreground_ = (foreground_ + step + 16) % 16;
    DrawPreview();
    DrawPointer(ItemRow(kForegroundItem) - 1, foreground_);
  }
  void StepBackground(int step) {
    background_ = (background_ + step + 16) % 16;
    DrawPreview();
    DrawPointer(ItemRow(kBackgroundItem) - 1, background_);
  }

 private:
  // Takes a string and not a char, because a line-drawing character is several bytes long in UTF-8
  // until Cp converts the finished row.
  static std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  }

  const ColourChooser& chooser_;
  Screen& screen_;
  int mf_, mb_;
  int& foreground_;
  int& background_;
};

}  // namespace

void ChooseColours(const ColourChooser& chooser, int& foreground, int& background) {
  // Has to happen before the window is drawn, since the colours serve as pointer offsets and the
  // steps keep them in range only from a valid start.
  if (foreground < 0 || foreground > 15) foreground = 7;
  if (background < 0 || background > 15) background = 0;

  // The shadow and the preview lie outside the box; keep all of it to put back at the end.
  ScreenSnapshot covered;
  // Saved before DrawWindow, or the window itself would be put back at the end.
  chooser.screen.SaveRect(kLeft, kTop, kCoveredRight - kLeft + 1, kCoveredBottom - kTop + 1,
                          covered);
  Palette palette(chooser, foreground, background);
  palette.DrawWindow();

  int highlighted = kForegroundItem;
  int drawn = 0;  // the item shown highlighted, 0 for none yet
  bool finished = false;
  while (!finished) {
    // Redraws just the two items concerned, and nothing after a key that leaves the highlight
    // where it is. In the first round there is no old item to reset, as DrawWindow has drawn them
    // all plain.
    if (highlighted != drawn) {
      if (drawn != 0) palette.DrawItem(drawn, false);
      palette.DrawItem(highlighted, true);
      drawn = highlighted;
    }
    switch (chooser.keyboard.ReadKeyCode()) {
      case 'V':
      case 'v':
        highlighted = kForegroundItem;
        break;
      case 'H':
      case 'h':
        highlighted = kBackgroundItem;
        break;
      case 'E':
      case 'e':
      case keys::kEsc:
      case keys::kMouseRightButton:
        foreground = kColoursCancelled;
        finished = true;
        break;
      case keys::kEnter:
      case keys::kMouseLeftButton:
        // Enter or the left button ends the choice on the last item alone; on a colour it moves on
        // to the next item, so from the start three presses finish.
        if (highlighted == kEndItem) finished = true;
        else ++highlighted;
        break;
      case keys::kDown:
      case keys::kMouseDown:
        // The highlight goes round: down from the last item leads to the first, and up from the
        // first to the last.
        highlighted = highlighted == kEndItem ? kForegroundItem : highlighted + 1;
        break;
      case keys::kUp:
      case keys::kMouseUp:
        highlighted = highlighted == kForegroundItem ? kEndItem : highlighted - 1;
        break;
      case keys::kRight:
      case keys::kMouseRight:
        // Left and right act on the colour whose item is highlighted; the last item has no colour
        // to step, hence the beep.
        if (highlighted == kForegroundItem) palette.StepForeground(1);
        else if (highlighted == kBackgroundItem) palette.StepBackground(1);
        else chooser.keyboard.Beep();
        break;
      case keys::kLeft:
      case keys::kMouseLeft:
        if (highlighted == kForegroundItem) palette.StepForeground(-1);
        else if (highlighted == kBackgroundItem) palette.StepBackground(-1);
        else chooser.keyboard.Beep();
        break;
      default:
        chooser.keyboard.Beep();
        break;
    }
  }
  // Close before restore: the saved area goes on last and so has the final say over what is on the
  // screen.
  palette.CloseWindow();
  chooser.screen.RestoreRect(kLeft, kTop, kCoveredRight - kLeft + 1, kCoveredBottom - kTop + 1,
                             covered);
}

}  // namespace bukiva
