// The terminal the tests, benchmarks and fuzz targets run the programs' code
// on: keys typed from a script, a virtual clock, and nothing shown unless a
// display is attached. No program links it (tests/packaging checks the built
// programs).
//
// When a scripted key comes: at a blocking wait, or at the second poll in a
// row that finds nothing (so that a wait banner shows at least one full
// cycle). A wait with the script empty throws console::KeysExhausted, so a
// test sees a run that asks for more keys than it was given.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/terminal/screen_display.h"
#include "console/terminal/terminal.h"

namespace testing_support {

// The program did more work than the step budget allows without taking
// another key (see ScriptedTerminal::setStepBudget).
struct StepBudgetExceeded : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScriptedTerminal final : public console::Terminal {
 public:
  // Virtual clock at 0, no key until the script says so, nothing shown.
  ScriptedTerminal() = default;
  ~ScriptedTerminal() override;
  ScriptedTerminal(const ScriptedTerminal&) = delete;
  ScriptedTerminal& operator=(const ScriptedTerminal&) = delete;

  // Shows the screen, as terminal type `termName`, through output descriptor
  // `outFd`, so that a test can read the bytes a terminal would receive. Keys
  // and time stay scripted. Throws console::NoTerminal.
  void attachDisplay(int outFd, const char* termName);

  // --- The console::Terminal the program sees.
  void attachScreen(const console::Screen* screen) override { screen_ = screen; }
  // The virtual clock: moved by pauses only.
  std::int64_t nowMicros() const override { return virtualMicros_; }
  console::Pace pace() const override { return console::Pace::Virtual; }
  // Shows the screen, acts on a pending signal and moves the virtual clock.
  // Throws StepBudgetExceeded past the budget of time.
  void pause(std::int64_t micros) override;
  // Throws console::KeysExhausted at the second empty poll in a row when the
  // script is empty, console::BreakRequested when the key taken is Ctrl+C.
  std::string poll() override;
  // Throws console::KeysExhausted when the script is empty,
  // console::BreakRequested when the key taken is Ctrl+C.
  std::string waitKey() override;
  // Drops what was typed ahead; the script is left as it is.
  void discardPending() override;
  void bell() override { ++bells_; }
  // Throws StepBudgetExceeded past the budget of changes.
  void screenChanged() override;
  void present() override { showNow(); }
  void setEmphasisColours(int fg, int bg) override;
  void close() override;

  // --- The script: what the user types, and when.
  // `key` is typed when the program next waits for a key. Ctrl+C ("\x03")
  // ends the run with the break report.
  void type(std::string key);
  // Each character of the UTF-8 text `text`, converted to code page 437, as one key.
  void typeText(std::string_view text);
  // `typeText(text)` followed by Enter.
  void typeLine(std::string_view text);
  // `key` is already waiting in the type-ahead buffer.
  void typeAhead(std::string key);
  std::size_t scriptedKeysLeft() const { return script_.size(); }

  // The most work the program may do between two keys taken from the
  // script: `screenChanges` changes of the screen and `virtualMicros` of
  // paused time (0: no bound, as at the start). The first change or pause past
  // either throws StepBudgetExceeded, so that a run that would never ask for a
  // key again still ends; it is thrown once, so that code that draws while the
  // exception travels does not throw again. Each key taken renews the budget.
  void setStepBudget(std::int64_t screenChanges, std::int64_t virtualMicros);
  bool stepBudgetExceeded() const { return budgetExceeded_; }

  // --- What the run did.
  // Bells rung so far (beeps and code 7 written to the screen).
  std::int64_t bellCount() const { return bells_; }
  // Updates sent to the attached display so far (0 without one).
  std::int64_t framesShown() const { return display_ ? display_->framesShown() : 0; }

 private:
  void takeFromScript();
  std::string takeAvailable();
  void showNow();
  void spendStep(bool overBudget);

  std::unique_ptr<console::ScreenDisplay> display_;
  const console::Screen* screen_ = nullptr;
  std::deque<std::string> available_;
  std::deque<std::string> script_;
  int emptyPolls_ = 0;
  std::int64_t virtualMicros_ = 0;
  std::int64_t bells_ = 0;
  std::int64_t changeBudget_ = 0;
  std::int64_t timeBudget_ = 0;
  std::int64_t changesSinceKey_ = 0;
  std::int64_t microsAtLastKey_ = 0;
  bool budgetExceeded_ = false;
};

}  // namespace testing_support
