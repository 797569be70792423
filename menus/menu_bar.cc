/*
 * Runs the menu bar and turns keys into command codes. On each pass RunMenuBar redraws the bar and
 * the status text, reads a key, and then moves the selection, opens a pull-down or returns a code.
 * An empty code means that nothing was chosen, and the loop goes on. Shortcut keys from the
 * command table are tried before the hot letters.
 */
#include "menus/menu_bar.hh"

#include "menus/command_codes.hh"
#include "menus/menu_tables.hh"
#include "menus/pull_down.hh"
#include "screen/colours.hh"

namespace bukiva {

// Draws in layers: the plain row, the hot letters over it, and last the selected name with a blank
// on either side, which also covers its own hot letter. selected must be 1 to 7, or BarMenuAt
// throws.
void DrawMenuBar(Screen& screen, int selected) {
  const bool mono = screen.Monochrome();
  const int text_colour = BarTextColour(mono);
  const int hot_colour = HotLetterColour(mono);
  if (mono) screen.WriteAt(1, kMenuBarRow - 1, 7, 0, std::string(kScreenColumns, '\xC4'));
  screen.WriteAt(1, kMenuBarRow, text_colour, 0, MenuBarText());
  for (int menu = 1; menu <= kMenuCount; ++menu) {
    const BarMenu& bar = BarMenuAt(menu);
    screen.WriteAt(bar.hot_column, kMenuBarRow, hot_colour, 0, std::string(1, bar.hot_letter));
  }
  const BarMenu& current = BarMenuAt(selected);
  screen.WriteAt(current.highlight_column, kMenuBarRow, colour::kBlack, colour::kLightGrey,
                 " " + current.name + " ");
}

namespace {

// Menu number for a bar hot letter that opens a pull-down, else 0.
int PullDownForLetter(KeyCode key) {
  if (key >= 'a' && key <= 'z') key = static_cast<KeyCode>(key - 'a' + 'A');
  // ENDE, menu 7, is left out because it has no pull-down; RunMenuBar handles its letter itself.
  for (int menu = 1; menu <= kPullDownCount; ++menu) {
    if (key == static_cast<KeyCode>(BarMenuAt(menu).hot_letter)) return menu;
  }
  return 0;
}

}  // namespace

std::string RunMenuBar(MenuContext& ctx, int menu_to_open) {
  Screen& screen = ctx.screen;
  int selected = (menu_to_open >= 1 && menu_to_open <= kMenuCount) ? menu_to_open : kMenuDatei;

  // Runs the selected pull-down; a chosen item gives its code, cancel gives "".
  auto open_pull_down = [&]() -> std::string {
    const int item = RunPullDown(ctx, selected);
    if (item <= 0) return {};
    // RunPullDown returns only a position counted from 1, so the menu is built again from the same
    // commands to find the code: item 2 is items[1].
    return PullDownAt(ctx.commands, selected, ctx.colours.shadow).items[item - 1].code;
  };

  for (;;) {
    DrawMenuBar(screen, selected);
    ShowStatusText(screen, BarMenuAt(selected).status);

    const KeyCode key = ctx.keyboard.ReadKeyCode();
    std::string code;
    switch (key) {
      case keys::kLeft:
      case keys::kMouseLeft:
        // The selection wraps round: left of DATEI comes ENDE, and right of ENDE comes DATEI.
        selected = selected == 1 ? kMenuEnde : selected - 1;
        break;
      case keys::kRight:
      case keys::kMouseRight:
        selected = selected == kMenuEnde ? 1 : selected + 1;
        break;
      case keys::kHome: selected = kMenuDatei; break;
      case keys::kEnd: selected = kMenuEnde; break;
      case keys::kEnter:
      case keys::kMouseLeftButton:
        // ENDE must return before open_pull_down is reached, since PullDownAt throws for menu 7.
        if (selected == kMenuEnde) return codes::kQuit;
        code = open_pull_down();
        break;
      case 'E':
      case 'e':
      case keys::kAltE:
        selected = kMenuEnde;
        // Returning skips the redraw at the top of the loop, so the bar is drawn here to show ENDE
        // selected.
        DrawMenuBar(screen, selected);
        ShowStatusText(screen, BarMenuAt(kMenuEnde).status);
        return codes::kQuit;
      case keys::kF1: return codes::HelpCode(0, selected);
      default:
        // The command table comes first: a shortcut equal to a menu's hot letter would run the
        // command and not open the menu.
        if (const MenuCommand* command = CommandForBarKey(ctx.commands, key)) {
          if (command->key_selects_menu) {
            selected = command->menu;
            DrawMenuBar(screen, selected);
          }
          return command->code;
        }
        if (const int menu = PullDownForLetter(key); menu > 0) {
          selected = menu;
          DrawMenuBar(screen, selected);
          code = open_pull_down();
        }
        break;
    }
    // Still empty after a cancelled pull-down, a move or an unknown key.
    if (!code.empty()) return code;
  }
}

}  // namespace bukiva
