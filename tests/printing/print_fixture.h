// What the print tests share: a headless run whose printer writes to the
// default file of a fresh data folder, and the bytes printed so far.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/headless_run.h"

namespace print_testing {

// The printer reads its setting when the console is made, so the setting is
// cleared before that, whatever the environment of the test run says.
struct DefaultPrinter {
  DefaultPrinter() { unsetenv("TRESOVIA_PRINTER"); }
};

class PrintFixture : public testing::Test,
                     protected DefaultPrinter,
                     public testing_support::HeadlessRun {
 protected:
  // The bytes sent to the printer, "" when nothing was printed.
  std::string printed() const {
    return dir.exists("imprimante.prn") ? dir.read("imprimante.prn") : std::string();
  }
};

inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

}  // namespace print_testing
