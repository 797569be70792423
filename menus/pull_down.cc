/*
 * Shows one pull-down menu and runs its key loop until an item is chosen or the menu is cancelled.
 * RunPullDown takes the layout from PullDownAt, opens the window, lets DrawPullDown write the
 * text, and then lays the highlight on top for the length of one key. ItemForKey matches keys that
 * the loop does not handle itself. Item numbers count from 1, and 0 stands for none.
 */
#include "menus/pull_down.hh"

#include <algorithm>
#include <string>

#include "menus/menu_tables.hh"
#include "screen/colours.hh"

namespace bukiva {

void ShowStatusText(Screen& screen, const std::string& text) {
  using colour::kBlack, colour::kLightGrey;
  // Blanking first removes the tail of a longer earlier text.
  screen.WriteAt(1, kStatusRow, kLightGrey, kBlack, std::string(kStatusColumns, ' '));
  screen.WriteAt(1, kStatusRow, kLightGrey, kBlack, text);
}

namespace {

void DrawPullDown(Screen& screen, const PullDownMenu& menu, const ColourSettings& colours) {
  const int fg = colours.menu_foreground;
  const int bg = colours.menu_background;
  screen.WriteAt(menu.title_column, menu.title_row, fg, bg, menu.title);
  // "─" is code 196 in code page 437.
  screen.WriteAt(menu.separator_column, menu.separator_row, fg, bg,
                 std::string(menu.separator_length, '\xC4'));
  for (const MenuItem& item : menu.items) {
    screen.WriteAt(menu.item_column, item.row, fg, bg, " " + item.label + " ");
  }
  // A second pass, because each label is written whole and would overwrite a hot letter already in
  // its place.
  for (const MenuItem& item : menu.items) {
    if (item.hot_letter != 0) {
      screen.WriteAt(item.hot_column, item.row, colour::kWhite, bg,
                     std::string(1, static_cast<char>(item.hot_letter)));
    }
  }
}

// Item keys are letters only and match in either case; other codes (umlauts, 128-255) never
// fold.
int ItemForKey(const PullDownMenu& menu, KeyCode key) {
  // Only the letter test uses the folded code, where 'd' becomes 'D'. The extra keys are compared
  // with the key as it was read.
  KeyCode upper = key;
  if (upper >= 'a' && upper <= 'z') upper = static_cast<KeyCode>(upper - 'a' + 'A');
  for (size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    // With both sides held to A to Z, a function key or an umlaut cannot choose an item by its
    // letter.
    if (item.key != 0 && upper >= 'A' && upper <= 'Z' && upper == static_cast<KeyCode>(item.key)) {
      return static_cast<int>(i) + 1;
    }
    if (std::find(item.extra_keys.begin(), item.extra_keys.end(), key) != item.extra_keys.end()) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

}  // namespace

int RunPullDown(MenuContext& ctx, int menu_number) {
  const PullDownMenu menu = PullDownAt(ctx.commands, menu_number, ctx.colours.shadow);
  const int count = static_cast<int>(menu.items.size());
  Screen& screen = ctx.screen;

  const auto handle = ctx.windows.Create(menu.column, menu.row, menu.width, menu.height);
  // Without a window the menu counts as cancelled, and RunMenuBar goes on with the bar.
  if (!handle) return 0;
  const uint8_t attr = MakeAttr(ctx.colours.menu_foreground, ctx.colours.menu_background);
  ctx.windows.SetColours(*handle, attr, attr, attr);
  ctx.windows.SetFrameStyle(*handle, 0);
  if (ctx.colours.shadow == 1) ctx.windows.SetShadow(*handle);
  // The window goes up before the text, since DrawPullDown writes straight to the screen at
  // absolute positions and not into the window.
  ctx.windows.Show(*handle);
  DrawPullDown(screen, menu, ctx.colours);

  int highlighted = 1;
  // -1 keeps the loop running, 0 means cancelled, and 1 to count is the chosen item.
  int chosen = -1;
  while (chosen < 0) {
    // The highlight and the status text are drawn over a saved screen and taken away again
    // after each key, so nothing of them stays behind.
    const ScreenSnapshot saved = screen.SaveAll();
    const MenuItem& item = menu.items[highlighted - 1];
    screen.WriteAt(menu.item_column, item.row, colour::kWhite, colour::kBlack,
                   " " + item.label + " ");
    ShowStatusText(screen, item.status);

    const KeyCode key = ctx.keyboard.ReadKeyCode();
    switch (key) {
      case keys::kUp:
      case keys::kMouseUp:
        // Up and Down wrap round: with five items, Up on item 1 goes to item 5.
        highlighted = highlighted == 1 ? count : highlighted - 1;
        break;
      case keys::kDown:
      case keys::kMouseDown:
        highlighted = highlighted == count ? 1 : highlighted + 1;
        break;
      case keys::kHome: highlighted = 1; break;
      case keys::kEnd: highlighted = count; break;
      case keys::kEnter:
      case keys::kMouseLeftButton:
        chosen = highlighted;
        break;
      case keys::kEsc:
      case keys::kMouseRightButton:
        chosen = 0;
        break;
      case keys::kF1:
        // The menu stays open during help and keeps the same item highlighted afterwards.
        if (ctx.show_help) ctx.show_help(menu.items[highlighted - 1].help_key);
        break;
      default:
        // A matching letter or shortcut chooses its item at once, without Enter and wherever the
        // highlight stands.
        if (const int k = ItemForKey(menu, key); k > 0) chosen = k;
        break;
    }
    // This also runs after the last key. It must come before Close, because the saved screen
    // contains the open window and would bring it back.
    screen.RestoreAll(saved);
  }

  ctx.windows.Close(*handle);
  return chosen;
}

}  // namespace bukiva
