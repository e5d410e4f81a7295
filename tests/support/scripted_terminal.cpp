/*
 * Runs console code without a user: keys move from script_ to available_ and then to the caller,
 * while a virtual clock and a change counter bound the work done between two scripted keys. poll()
 * and waitKey() both refill through takeFromScript(), which renews the budget, and hand over
 * through takeAvailable(). With a display attached, empty waits, pauses and due changes bring it
 * up to date through showNow().
 */
#include "tests/support/scripted_terminal.h"

#include "console/terminal/screen.h"
#include "console/text/cp437.h"
#include "console/text/run_time_error.h"
#include "console/text/signals.h"

namespace testing_support {

ScriptedTerminal::~ScriptedTerminal() { close(); }

// The new display is built before display_ is replaced, so if its constructor throws, the earlier
// one stays attached.
void ScriptedTerminal::attachDisplay(int outFd, const char* termName) {
  display_ = std::make_unique<console::ScreenDisplay>(-1, outFd, termName,
                                                      console::DeviceUse::DisplayOnly);
}

void ScriptedTerminal::close() {
  if (display_) display_->close();
}

void ScriptedTerminal::showNow() {
  if (!display_ || screen_ == nullptr || display_->showsAlready(*screen_)) return;
  // A display too small for the grid shows a message; nothing to wait for.
  display_->present(*screen_);
}

void ScriptedTerminal::setEmphasisColours(int fg, int bg) {
  if (display_) display_->setEmphasisColours(fg, bg);
}

// The flag is set before the throw and is not cleared here or in setStepBudget(), so one terminal
// throws this at most once.
void ScriptedTerminal::spendStep(bool overBudget) {
  if (!overBudget || budgetExceeded_) return;
  budgetExceeded_ = true;
  throw StepBudgetExceeded("the program went on past its step budget without taking a key");
}

void ScriptedTerminal::setStepBudget(std::int64_t screenChanges, std::int64_t virtualMicros) {
  changeBudget_ = screenChanges;
  timeBudget_ = virtualMicros;
  changesSinceKey_ = 0;
  microsAtLastKey_ = virtualMicros_;
}

void ScriptedTerminal::screenChanged() {
  if (changeBudget_ != 0) spendStep(++changesSinceKey_ > changeBudget_);
  // A long run of output must end on a signal noted meanwhile.
  if (console::pendingSignal() != 0) console::actOnPendingSignal();
  if (display_ && display_->changeIsDue()) showNow();
}

void ScriptedTerminal::pause(std::int64_t micros) {
  showNow();
  console::actOnPendingSignal();
  // The clock moves before the check and keeps the overshoot: with a budget of 1000, three pauses
  // of 400 reach 1200 and the third throws.
  virtualMicros_ += micros;
  if (timeBudget_ != 0) spendStep(virtualMicros_ - microsAtLastKey_ > timeBudget_);
}

// The caller must have checked that script_ is not empty. The budget is renewed even when the key
// is Ctrl+C, which is thrown and never reaches available_.
void ScriptedTerminal::takeFromScript() {
  std::string key = std::move(script_.front());
  script_.pop_front();
  changesSinceKey_ = 0;
  microsAtLastKey_ = virtualMicros_;
  if (key == "\x03") {
    available_.clear();
    throw console::BreakRequested();
  }
  available_.push_back(std::move(key));
}

std::string ScriptedTerminal::takeAvailable() {
  emptyPolls_ = 0;
  std::string key = std::move(available_.front());
  available_.pop_front();
  return key;
}

// With "a" and "b" scripted, successive polls return "", "a", "", "b", because takeAvailable()
// restarts the count of empty polls.
std::string ScriptedTerminal::poll() {
  if (available_.empty()) {
    showNow();
    // The scripted user answers only once the program has clearly started
    // waiting: on the second empty poll in a row.
    if (++emptyPolls_ < 2) return "";
    if (script_.empty()) throw console::KeysExhausted();
    takeFromScript();
  }
  return takeAvailable();
}

std::string ScriptedTerminal::waitKey() {
  if (available_.empty()) {
    showNow();
    if (script_.empty()) throw console::KeysExhausted();
    takeFromScript();
  }
  return takeAvailable();
}

void ScriptedTerminal::discardPending() {
  available_.clear();
  emptyPolls_ = 0;
}

void ScriptedTerminal::type(std::string key) { script_.push_back(std::move(key)); }

void ScriptedTerminal::typeText(std::string_view text) {
  for (char c : console::cp437(text)) script_.emplace_back(1, c);
}

void ScriptedTerminal::typeLine(std::string_view text) {
  typeText(text);
  type("\r");
}

// The key bypasses takeFromScript(), so it renews no budget, and "\x03" typed this way arrives as
// an ordinary key.
void ScriptedTerminal::typeAhead(std::string key) { available_.push_back(std::move(key)); }

}  // namespace testing_support
