// Time as the program sees it: the short fixed pauses that pace animations.
#pragma once

#include <cstdint>

#include "console/terminal/terminal.h"

namespace console {

class Clock {
 public:
  explicit Clock(Terminal& terminal) : terminal_(terminal) {}

  // Shows the screen, then waits `ms` milliseconds (on the terminal's clock: see Terminal::pace).
  void pause(double ms) { terminal_.pause(static_cast<std::int64_t>(ms * 1000.0 + 0.5)); }

  // Milliseconds since the start of the run.
  double nowMs() const { return static_cast<double>(terminal_.nowMicros()) / 1000.0; }

 private:
  Terminal& terminal_;
};

}  // namespace console
