// The terminal of a run that has no usable terminal (standard input or
// output not a tty, an unknown terminal type): no key ever comes, nothing is
// shown, and time passes on a clock of the run's own, so that the pauses that
// pace a screen cost nothing (console/terminal/terminal.h).
#pragma once

#include <cstdint>
#include <string>

#include "console/terminal/terminal.h"

namespace console {

class OffScreenTerminal final : public Terminal {
 public:
  void attachScreen(const Screen*) override {}
  // The clock starts at 0 and moves only by the pauses.
  std::int64_t nowMicros() const override { return micros_; }
  Pace pace() const override { return Pace::Virtual; }
  void pause(std::int64_t micros) override;
  // "" for the first poll of a run of empty ones; the next throws
  // KeysExhausted, so that a loop waiting for a key ends as waitKey does.
  std::string poll() override;
  // Throws KeysExhausted.
  std::string waitKey() override;
  void discardPending() override { emptyPolls_ = 0; }
  void bell() override {}
  // Acts on a signal that ends the run, noted during a long run of output.
  void screenChanged() override;
  void present() override {}
  void setEmphasisColours(int, int) override {}
  void close() override {}

 private:
  std::int64_t micros_ = 0;
  int emptyPolls_ = 0;
};

}  // namespace console
