// A plain ncursesw hello program for the terminal benchmark: the time from
// its start to its first screen is the yardstick for the program's own start.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include <clocale>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  start_color();
  init_pair(1, COLOR_YELLOW, COLOR_BLUE);
  attron(COLOR_PAIR(1));
  mvaddstr(12, 35, "Bonjour");
  refresh();
  getch();
  endwin();
  return 0;
}
