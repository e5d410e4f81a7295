/*
 * Only pauses advance the clock, after acting on any pending signal, and a second poll with no
 * discardPending between them throws KeysExhausted.
 */
#include "console/terminal/off_screen_terminal.h"

#include "console/text/run_time_error.h"
#include "console/text/signals.h"

namespace console {

void OffScreenTerminal::pause(std::int64_t micros) {
  actOnPendingSignal();
  micros_ += micros;
}

std::string OffScreenTerminal::poll() {
  if (++emptyPolls_ < 2) return "";
  throw KeysExhausted();
}

std::string OffScreenTerminal::waitKey() { throw KeysExhausted(); }

void OffScreenTerminal::screenChanged() {
  if (pendingSignal() != 0) actOnPendingSignal();
}

}  // namespace console
