#include "menus/menu_tables.hh"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "text/cp437.hh"

namespace bukiva {

const std::string& MenuBarText() {
  static const std::string text =
      "  DATEI   KARTEIKARTE   SUCHFUNKTIONEN   MARKIEREN   AUSDRUCKEN   SETUP   ENDE  ";
  return text;
}

const BarMenu& BarMenuAt(int menu) {
  static const std::array<BarMenu, kMenuCount> menus = {{
      {"DATEI", 3, 'D', 3, 2, Cp("Dateioperationen")},
      {"KARTEIKARTE", 11, 'K', 11, 10,
       Cp("Funktionen zum Editieren und Erfassen und Datensätzen")},
      {"SUCHFUNKTIONEN", 25, 'F', 29, 24, Cp("Funktionen zum Suchen nach Daten")},
      {"MARKIEREN", 42, 'M', 42, 41, Cp("Funktionen zum Filtern von Daten")},
      {"AUSDRUCKEN", 54, 'A', 54, 53, Cp("Druckfunktionen")},
      {"SETUP", 67, 'S', 67, 66, Cp("Oberflächeneinstellungen etc.")},
      {"ENDE", 75, 'E', 75, 74, Cp("Ende von BUKIVA")},
  }};
  if (menu < 1 || menu > kMenuCount) throw std::out_of_range("menu number");
  return menus[menu - 1];
}

namespace {

// Where each pull-down stands and what heads it; the rest follows from its commands. The titles
// are placed by hand: centred in some windows, flush left with leading blanks in others.
struct PullDownFrame {
  int column, row;  // top left corner of the frame
  const char* title;
  int title_column;
  bool takes_keys;  // the commands' function keys, Ins and Del choose items here too
};

const PullDownFrame& FrameOf(int menu) {
  static const std::array<PullDownFrame, kPullDownCount> frames = {{
      {3, 7, "DATEI", 11, false},
      {25, 14, "KARTEIKARTE", 29, true},
      {42, 10, "SUCHEN", 52, false},
      {30, 10, "MARKIEREN", 39, false},
      {9, 12, "       AUSDRUCKEN", 10, false},
      {60, 11, "      SETUP", 61, false},
  }};
  if (menu < 1 || menu > kPullDownCount) throw std::out_of_range("pull-down menu number");
  return frames[menu - 1];
}

MenuItem ItemOf(const MenuCommand& command, const PullDownFrame& frame, int item_column, int row,
                int shadow) {
  MenuItem item{.code = command.code, .row = row, .label = Cp(command.label)};
  // "√" is code 251 in code page 437.
  if (command.shows_shadow_tick && shadow == 1 && !item.label.empty()) item.label.back() = '\xFB';
  if (command.hot_letter != 0) {
    item.hot_letter = static_cast<uint8_t>(command.hot_letter);
    const size_t at = item.label.find(command.hot_letter);
    // Blank, label: the letter's column counts the leading blank.
    item.hot_column = item_column + 1 + static_cast<int>(at == std::string::npos ? 0 : at);
    item.key = static_cast<char>(std::toupper(static_cast<unsigned char>(command.hot_letter)));
  }
  if (frame.takes_keys) item.extra_keys = command.keys;
  item.status = Cp(command.status);
  item.help_key = command.help_key;
  return item;
}

}  // namespace

PullDownMenu PullDownAt(MenuCommands commands, int menu, int shadow) {
  const PullDownFrame& frame = FrameOf(menu);
  PullDownMenu p{.column = frame.column, .row = frame.row, .title = frame.title,
                 .title_column = frame.title_column, .title_row = frame.row + 1,
                 .separator_column = frame.column + 1, .separator_row = frame.row + 2,
                 .item_column = frame.column + 1};
  int row = p.separator_row;
  size_t widest = 0;
  for (const MenuCommand& command : commands) {
    if (command.menu != menu) continue;
    row += command.blank_row_before ? 2 : 1;
    p.items.push_back(ItemOf(command, frame, p.item_column, row, shadow));
    widest = std::max(widest, p.items.back().label.size());
  }
  // Frame, blank, label, blank, frame; the bottom frame right under the last item.
  p.width = static_cast<int>(widest) + 4;
  p.height = row + 1 - p.row + 1;
  p.separator_length = p.width - 2;
  return p;
}

}  // namespace bukiva
