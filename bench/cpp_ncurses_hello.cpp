// An ncursesw hello written in C++ with the standard library the program
// links: the fair floor of the program's start and of its resident memory.
// It fills the whole 80 x 25 screen with coloured rows held in standard
// strings, as the title screen fills it, then shows "Bonjour" and waits for a
// key, as the program waits at its title.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include <clocale>
#include <string>
#include <vector>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  start_color();
  std::vector<std::string> rows;
  for (int row = 0; row < LINES; ++row) {
    rows.push_back(std::string(static_cast<std::size_t>(COLS), static_cast<char>('A' + row % 26)));
  }
  for (int row = 0; row < LINES; ++row) {
    const short pair = static_cast<short>(row % 7 + 1);
    init_pair(pair, pair, COLOR_BLUE);
    attrset(COLOR_PAIR(pair));
    // The last cell of the last row is left, as a full screen's always is.
    const int width = row == LINES - 1 ? COLS - 1 : COLS;
    mvaddnstr(row, 0, rows[static_cast<std::size_t>(row)].c_str(), width);
  }
  attrset(COLOR_PAIR(1));
  mvaddstr(12, 35, "Bonjour");
  refresh();
  getch();
  endwin();
  return 0;
}
