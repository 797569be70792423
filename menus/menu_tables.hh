// The menu bar's seven menus, and the six pull-downs as drawn from the menu commands.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "menus/menu_commands.hh"
#include "screen/keyboard.hh"

namespace bukiva {

inline constexpr int kMenuCount = 7;
inline constexpr int kPullDownCount = 6;
inline constexpr int kMenuDatei = 1;
inline constexpr int kMenuKarteikarte = 2;
inline constexpr int kMenuSuchfunktionen = 3;
inline constexpr int kMenuMarkieren = 4;
inline constexpr int kMenuAusdrucken = 5;
inline constexpr int kMenuSetup = 6;
inline constexpr int kMenuEnde = 7;

inline constexpr int kMenuBarRow = 24;
inline constexpr int kStatusRow = 25;
inline constexpr int kStatusColumns = 76;  // the status line clears columns 1-76 only

// Code page 437 text of row 24, 80 characters.
const std::string& MenuBarText();

struct BarMenu {
  std::string name;  // code page 437
  int name_column;
  char hot_letter;
  int hot_column;
  int highlight_column;  // blank, name, blank from here
  std::string status;    // code page 437
};

// Menus 1-7.
const BarMenu& BarMenuAt(int menu);

// One item as a pull-down draws it, placed from its MenuCommand.
struct MenuItem {
  const char* code;         // the command code handed to the dispatcher (menus/command_codes.hh)
  int row;
  std::string label;        // code page 437, written as blank, label, blank
  uint8_t hot_letter = 0;   // 0: none; written in white at hot_column
  int hot_column = 0;
  char key = 0;             // upper-case letter that chooses the item in either case; 0: none
  std::vector<KeyCode> extra_keys = {};  // function keys, Ins, Del
  std::string status = {};    // code page 437
  std::string help_key = {};  // F1 on the highlighted item shows this topic
};

struct PullDownMenu {
  int column = 0, row = 0, width = 0, height = 0;  // window, frame included
  std::string title = {};                          // code page 437
  int title_column = 0, title_row = 0;
  int separator_column = 0, separator_row = 0, separator_length = 0;
  int item_column = 0;
  std::vector<MenuItem> items = {};
};

// Menus 1-6, with the items of the commands whose menu it is, in their order: the window
// stands at the menu's origin, the items follow the separator row by row (an empty row where a
// command asks for it), the window is as wide as the labels and as high as the items. The
// SETUP shadow item shows a tick when shadow == 1.
PullDownMenu PullDownAt(MenuCommands commands, int menu, int shadow);

}  // namespace bukiva
