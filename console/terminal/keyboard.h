// The keyboard: a non-blocking poll over the type-ahead queue.
#pragma once

#include <string>

#include "console/terminal/terminal.h"

namespace console {

class Keyboard {
 public:
  explicit Keyboard(Terminal& terminal) : terminal_(terminal) {}

  // Returns at once, without echo: "" when no key is waiting, one character
  // for an ordinary key (Enter 13, Escape 27), or character 0 and the scan
  // code (72 up, 80 down, 75 left, 77 right...). Keys come out in the order
  // they were typed.
  std::string poll() { return terminal_.poll(); }

  // Blocks until a key is typed and returns it (the screen is shown first).
  std::string waitKey() { return terminal_.waitKey(); }

  // Discards every key already typed, as polling until "" does.
  void discardPending() { terminal_.discardPending(); }

 private:
  Terminal& terminal_;
};

}  // namespace console
