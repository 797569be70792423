// The start-up baseline: a minimal ncurses program that starts, draws one full 80 x 25 screen
// in colour, waits for a key and ends.
#include <curses.h>

#include <clocale>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  curs_set(0);
  start_color();
  init_pair(1, COLOR_BLACK, COLOR_WHITE);
  init_pair(2, COLOR_WHITE, COLOR_BLUE);
  for (int row = 0; row < 24; ++row) {
    attrset(COLOR_PAIR(row % 2 + 1));
    for (int column = 0; column < 80; ++column) mvaddch(row, column, 'A' + (row + column) % 26);
  }
  attrset(A_NORMAL);
  mvaddstr(24, 0, "Ende der Seite");
  refresh();
  getch();
  endwin();
  return 0;
}
