#include "console/terminal/terminal_type.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <cstdlib>
#include <cstring>

namespace console {

namespace {

bool present(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

// The cursor-shape sequence ESC [ n SP q, which xterm and the terminals that
// follow it (tmux among them) understand even where their description lacks
// the Ss capability. n: 0 the user's shape, 1 a blinking block.
bool followsXtermCursorShapes(const char* name) {
  if (std::strncmp(name, "xterm", 5) == 0 || std::strncmp(name, "tmux", 4) == 0) return true;
  const char* tmux = std::getenv("TMUX");  // inside tmux, whatever TERM says
  return tmux != nullptr && *tmux != '\0';
}

}  // namespace

TerminalType checkTerminalType(const char* name, int outFd) {
  TerminalType type;
  std::string shown = name != nullptr && *name != '\0' ? name : "(aucun)";
  int error = 0;
  // A lookup that finds the type makes its description the current one, and
  // a screen open meanwhile (another terminal of the process) would take it
  // for its own and keep it once freed: the one it had is put back below.
  TERMINAL* const openScreensOwn = cur_term;
  // With an error pointer the lookup prints nothing of its own.
  if (name == nullptr || *name == '\0' || setupterm(name, outFd, &error) != OK) {
    type.refusal = "type de terminal inconnu : " + shown;
    return type;
  }
  bool canPlaceCursor = present(tigetstr("cup"));
  const char* setShape = tigetstr("Ss");
  if (present(setShape)) {
    // Shape 0 is the user's own; the descriptions' Se (a steady block on
    // xterm's) would impose a shape of its own instead.
    type.blockCursor = tiparm(setShape, 1);
    type.usualCursor = tiparm(setShape, 0);
  } else if (followsXtermCursorShapes(name)) {
    type.blockCursor = "\x1b[1 q";
    type.usualCursor = "\x1b[0 q";
  }
  del_curterm(cur_term);
  set_curterm(openScreensOwn);
  if (!canPlaceCursor) {
    type.refusal = "le terminal « " + shown +
                   " » ne peut pas placer le curseur : TRESOVIA ne peut pas s'y afficher.";
  }
  return type;
}

}  // namespace console
