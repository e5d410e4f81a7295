// The terminal type, looked up in the terminal descriptions before ncurses
// starts: whether the program can be shown on it at all, and how it sets the
// shape of the cursor.
#pragma once

#include <string>

namespace console {

struct TerminalType {
  // Why the program cannot be shown on this terminal, in French; "" when it can.
  std::string refusal;
  // Bytes that show a block cursor, "" when the terminal cannot set the shape.
  std::string blockCursor;
  // Bytes that give the cursor back its usual shape (the user's own); "" when
  // the terminal cannot set the shape.
  std::string usualCursor;
};

// Looks terminal type `name` up without printing anything; `outFd` is the
// terminal it is for. The refusal is set when the type is unknown (or `name`
// null or empty) and when it cannot place the cursor (a dumb or hard-copy
// terminal, on which the screen cannot be drawn).
TerminalType checkTerminalType(const char* name, int outFd);

}  // namespace console
