// A plain ncursesw program for the terminal benchmark: it draws the screens
// of a file, one after the other, the ordinary way (attron, mvaddstr, one
// refresh per screen), so that the bytes it sends can be set beside the
// program's. Usage: plain_ncurses_replay SCREENS-FILE
//
// The file holds screens of 25 x 80 cells, row by row; a cell is its
// foreground (0-15) and background (0-7) as two bytes, then the length of its
// glyph in UTF-8 and the glyph. The first screen is drawn at once; each
// following one after a key. After each refresh the program writes
// ESC ] 9 9 9 BEL, which a terminal ignores, so that the benchmark knows the
// update is complete.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The sixteen palette colours as colours of the 256-colour cube and grey ramp.
constexpr std::array<short, 16> kXterm256 = {16,  19, 34, 37, 124, 127, 130, 248,
                                             240, 63, 83, 87, 203, 207, 227, 231};

struct Cell {
  int fg, bg;
  std::string glyph;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::vector<Cell>> screens;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::vector<Cell> screen;
    for (int i = 0; i < 25 * 80 && at + 3 <= bytes.size(); ++i) {
      Cell cell;
      cell.fg = static_cast<unsigned char>(bytes[at]);
      cell.bg = static_cast<unsigned char>(bytes[at + 1]);
      std::size_t length = static_cast<unsigned char>(bytes[at + 2]);
      cell.glyph = bytes.substr(at + 3, length);
      at += 3 + length;
      screen.push_back(cell);
    }
    screens.push_back(std::move(screen));
  }
  std::setlocale(LC_ALL, "C.UTF-8");
  initscr();
  raw();
  noecho();
  curs_set(0);
  start_color();
  for (short fg = 0; fg < 16; ++fg)
    for (short bg = 0; bg < 8; ++bg)
      init_pair(static_cast<short>(1 + fg * 8 + bg), kXterm256[fg], kXterm256[bg]);
  for (std::size_t n = 0; n < screens.size(); ++n) {
    if (n > 0) getch();
    const std::vector<Cell>& screen = screens[n];
    for (int r = 0; r < 25; ++r) {
      int c = 0;
      while (c < 80) {
        const Cell& first = screen[static_cast<std::size_t>(r * 80 + c)];
        std::string run;
        int start = c;
        while (c < 80) {
          const Cell& cell = screen[static_cast<std::size_t>(r * 80 + c)];
          if (cell.fg != first.fg || cell.bg != first.bg) break;
          run += cell.glyph;
          ++c;
        }
        short pair = static_cast<short>(1 + first.fg * 8 + first.bg);
        attron(COLOR_PAIR(pair));
        mvaddstr(r, start, run.c_str());
        attroff(COLOR_PAIR(pair));
      }
    }
    refresh();
    static constexpr char kDone[] = "\x1b]999\a";
    ssize_t ignored = write(STDOUT_FILENO, kDone, sizeof kDone - 1);
    (void)ignored;
  }
  getch();
  endwin();
  return 0;
}
